#pragma once
// The shell refresh on the real registry and the real shell (Windows only,
// brellin_assoc_win). The page calls RefreshShellIcons(store) after the walk.
#include "assoc/ShellRefresh.h"

#include <windows.h>

namespace brellin {

ShellNotifier& Win32ShellNotifier();

// Loads a library of the system directory (never the program's folder), with
// LOAD_LIBRARY_SEARCH_SYSTEM32 or, where the loader rejects that flag, by its
// full path. load stands for LoadLibraryExW.
using LoadLibraryExFunction = HMODULE(WINAPI*)(const wchar_t*, HANDLE, DWORD);
HMODULE LoadSystemLibrary(const wchar_t* name, LoadLibraryExFunction load = LoadLibraryExW);
// The refresh on the given store (the page's own) with the real shell.
void RefreshShellIcons(RegistryStore& store); // RefreshShellIcons(store, Win32ShellNotifier())

} // namespace brellin
