/*
 * Replaces the global operator new and delete so that freed blocks can be held back and inspected.
 * Allocate stores each block's size in front of it; Release reads that size and, while poisoning
 * is on and there is room, fills the block and records it in g_kept instead of freeing it. Intact
 * and FirstDamage scan those records, and the destructor frees the blocks. The records belong to
 * the whole program, so only one PoisonedFrees may live at a time.
 */
#include "PoisonedFrees.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
constexpr unsigned char kPoison = 0xDD;
// Room before each block for its size, keeping the block's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                 : sizeof(std::size_t);
constexpr std::size_t kMaxKept = 1 << 16;

struct Kept {
    unsigned char* block;
    std::size_t size;
};
// Plain storage: nothing here may allocate through operator new.
Kept g_kept[kMaxKept];
std::size_t g_keptCount = 0;
bool g_poisoning = false;

void* Allocate(std::size_t size)
{
    auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!raw)
        throw std::bad_alloc();
    // Written whether poisoning is on or not, so blocks allocated before a PoisonedFrees exists
    // can be poisoned too.
    std::memcpy(raw, &size, sizeof size);
    return raw + kHeader;
}

void Release(void* p) noexcept
{
    if (!p)
        return;
    unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
    std::size_t size;
    std::memcpy(&size, raw, sizeof size);
    if (g_poisoning && g_keptCount < kMaxKept) {
        std::memset(p, kPoison, size);
        g_kept[g_keptCount++] = {static_cast<unsigned char*>(p), size};
        return;
    }
    std::free(raw);
}
} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }

PoisonedFrees::PoisonedFrees()
{
    g_poisoning = true;
}

PoisonedFrees::~PoisonedFrees()
{
    // Switched off first, so that later deletes free normally.
    g_poisoning = false;
    for (std::size_t i = 0; i < g_keptCount; ++i)
        std::free(g_kept[i].block - kHeader);
    g_keptCount = 0;
}

bool PoisonedFrees::Intact() const
{
    for (std::size_t i = 0; i < g_keptCount; ++i) {
        for (std::size_t b = 0; b < g_kept[i].size; ++b) {
            if (g_kept[i].block[b] != kPoison)
                return false;
        }
    }
    return true;
}

const char* PoisonedFrees::FirstDamage() const
{
    // Static, so the returned text stays valid until the next call overwrites it; it is empty when
    // no damage is found.
    static char text[200];
    text[0] = 0;
    for (std::size_t i = 0; i < g_keptCount; ++i) {
        for (std::size_t b = 0; b < g_kept[i].size; ++b) {
            if (g_kept[i].block[b] == kPoison)
                continue;
            std::snprintf(text, sizeof text, "block %zu of %zu bytes, written at offset %zu:", i, g_kept[i].size, b);
            // At most 16 bytes, cut at the block's end: damage at offset 28 of 32 bytes prints
            // four.
            for (std::size_t k = b; k < b + 16 && k < g_kept[i].size; ++k)
                std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), " %02x", g_kept[i].block[k]);
            return text;
        }
    }
    return text;
}

std::size_t PoisonedFrees::Kept() const
{
    return g_keptCount;
}
