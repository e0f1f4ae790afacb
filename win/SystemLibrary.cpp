#include "win/SystemLibrary.h"

namespace win {

FARPROC SystemProc(const wchar_t* library, const char* name)
{
    // Never freed: the function may be called again at any time.
    HMODULE module = GetModuleHandleW(library);
    if (!module)
        module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? GetProcAddress(module, name) : nullptr;
}

} // namespace win
