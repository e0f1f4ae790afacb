// A file of its own: brellinc links the loader without the dialog's
// broadcasts (and their user32 import).
#include "assoc/SystemLibrary_win.h"

#include <string>

namespace brellin {

HMODULE LoadSystemLibrary(const wchar_t* name, LoadLibraryExFunction load)
{
    if (HMODULE module = load(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return module;
    // A loader without that flag (Windows 7 before its loader update) rejects
    // it: the full path in the system directory keeps the search out of the
    // program's folder all the same.
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::wstring path = std::wstring(system, length) + L"\\" + name;
    return load(path.c_str(), nullptr, 0);
}

} // namespace brellin
