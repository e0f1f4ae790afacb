#pragma once
// Texts from the string table of a module: the program itself, or a language
// library (LoadLanguageLibrary, app/LanguageChoice_win.h). The table is read
// as it lies (blocks of 16 counted strings), so a text of any length comes
// whole, and with kernel32 alone.
//   const win::ResourceTextSource texts(GetModuleHandleW(nullptr));
//   const std::wstring title = texts.Load(35007);   // empty when the table lacks it
#include <windows.h>

#include "base/TextSource.h"

namespace win {

class ResourceTextSource final : public brellin::TextSource {
public:
    explicit ResourceTextSource(HMODULE module) : m_module(module) {}
    std::wstring Load(unsigned id) const override;

private:
    HMODULE m_module; // not owned
};

} // namespace win
