#pragma once
// A function of a Windows library that only some commands need, loaded from
// the system directory at its first use and kept for the life of the process,
// so that starting the tool does not pay for loading it:
//   using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
//   if (auto run = win::SystemFunction<ShellExecuteFn>(L"shell32.dll", "ShellExecuteW")) run(...);
#include <windows.h>

namespace win {

FARPROC SystemProc(const wchar_t* library, const char* name);

template <typename Function>
Function SystemFunction(const wchar_t* library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(SystemProc(library, name)));
}

} // namespace win
