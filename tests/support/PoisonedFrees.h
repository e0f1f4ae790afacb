#pragma once
// Catches writes into freed memory. While a PoisonedFrees object lives, every
// block given back with operator delete is filled with 0xDD and kept out of
// reuse; Intact() then tells whether anything wrote into one of them since.
// The program must link PoisonedFrees.cpp itself (it replaces the global
// operator new and delete), not through a library.
#include <cstddef>

class PoisonedFrees {
public:
    PoisonedFrees();
    ~PoisonedFrees(); // gives the kept blocks back
    PoisonedFrees(const PoisonedFrees&) = delete;
    PoisonedFrees& operator=(const PoisonedFrees&) = delete;

    // True when every kept block still holds only the poison.
    bool Intact() const;
    // The first written block: its size, the offset and the bytes there (for messages).
    const char* FirstDamage() const;
    // Blocks kept so far (the rest were freed normally once the store was full).
    std::size_t Kept() const;
};
