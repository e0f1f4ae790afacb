#pragma once
// What the programs ask of Windows itself, in one place: system libraries and
// their functions looked up at run time, the system's error texts, the
// running version.
//   static const auto query = win::SystemFunction<Query>(L"shlwapi.dll", "AssocQueryStringW");
//   MessageBoxW(hwnd, win::SystemErrorText(GetLastError()).c_str(), ...);
#include <windows.h>

#include <string>
#include <thread>

#include "base/WindowsVersion.h"
#include "win/Handles.h"

namespace win {

// LOAD_LIBRARY_SEARCH_SYSTEM32 or, where the loader rejects that flag, the
// full path in the system directory: never the program's folder. load stands
// for LoadLibraryExW (tests pass a loader of their own).
using LoadLibraryExFunction = HMODULE(WINAPI*)(const wchar_t*, HANDLE, DWORD);
HMODULE LoadSystemLibrary(const wchar_t* name, LoadLibraryExFunction load = LoadLibraryExW);

// A function pointer of the given type from what GetProcAddress returned.
template <typename Function>
Function FunctionCast(FARPROC proc)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(proc));
}

// The named function of a module; null when the module is null or lacks it.
template <typename Function>
Function FunctionOf(HMODULE module, const char* name)
{
    return module ? FunctionCast<Function>(GetProcAddress(module, name)) : nullptr;
}

// A function of a system library (LoadSystemLibrary), which stays loaded for
// the life of the process. Callers keep the answer in a static, so the
// library is loaded at the first use: starting a program does not pay for it.
template <typename Function>
Function SystemFunction(const wchar_t* library, const char* name)
{
    return FunctionOf<Function>(LoadSystemLibrary(library), name);
}

// A system library (LoadSystemLibrary) that may be loaded on a thread of its
// own while the caller works on: Module() waits for that loading, or loads
// the library then when Start() was not called. Loaded once, freed with the
// object.
class BackgroundLibrary {
public:
    explicit BackgroundLibrary(const wchar_t* name, LoadLibraryExFunction load = LoadLibraryExW)
        : m_name(name), m_load(load)
    {
    }
    ~BackgroundLibrary() { Wait(); }
    BackgroundLibrary(const BackgroundLibrary&) = delete;
    BackgroundLibrary& operator=(const BackgroundLibrary&) = delete;

    void Start();
    HMODULE Module();

private:
    void Load() { m_module.reset(LoadSystemLibrary(m_name, m_load)); }
    void Wait()
    {
        if (m_loader.joinable())
            m_loader.join();
    }

    const wchar_t* m_name;
    LoadLibraryExFunction m_load;
    bool m_started = false;
    UniqueModule m_module;
    std::thread m_loader;
};

// The system's text for an error, without the line breaks at its end (and
// without trailing blanks when trimBlanks); noText followed by the number
// when the system has none.
std::wstring SystemErrorText(unsigned long error, const wchar_t* noText = L"Error ", bool trimBlanks = false);

// What RtlGetVersion answers (GetVersionEx answers what the manifest allows);
// all zero when it cannot be asked.
brellin::WindowsVersion RunningWindowsVersion();

} // namespace win
