#pragma once
// The string table of a module (a language library loaded as a data file, or
// a library's own), read as LoadStringW reads it, with kernel32 alone.
//   const win::ModuleTextSource texts(language.get());  texts.Load(35144)
#include <windows.h>

#include "base/TextSource.h"

namespace win {

class ModuleTextSource final : public brellin::TextSource {
public:
    explicit ModuleTextSource(HMODULE module) : m_module(module) {}
    std::wstring Load(unsigned id) const override;

private:
    HMODULE m_module; // not owned
};

} // namespace win
