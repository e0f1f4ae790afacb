#pragma once
// Loads a library of the system directory (never the program's folder), for
// every program of the tool: the dialog, brellinc and their shell calls.
//   win::UniqueModule shell(LoadSystemLibrary(L"shell32.dll"));
#include <windows.h>

namespace brellin {

// LOAD_LIBRARY_SEARCH_SYSTEM32 or, where the loader rejects that flag, the
// full path in the system directory. load stands for LoadLibraryExW.
using LoadLibraryExFunction = HMODULE(WINAPI*)(const wchar_t*, HANDLE, DWORD);
HMODULE LoadSystemLibrary(const wchar_t* name, LoadLibraryExFunction load = LoadLibraryExW);

} // namespace brellin
