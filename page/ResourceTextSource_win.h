#pragma once
// Texts from the string table of a module: the program itself or a language
// library (also one loaded with LOAD_LIBRARY_AS_DATAFILE).
#include <windows.h>

#include "base/TextSource.h"

namespace brellin {

class ResourceTextSource final : public TextSource {
public:
    explicit ResourceTextSource(HMODULE module) : m_module(module) {}
    std::wstring Load(unsigned id) const override;

private:
    HMODULE m_module; // not owned
};

} // namespace brellin
