#include "win/SystemServices.h"

#include <system_error>

namespace win {

HMODULE LoadSystemLibrary(const wchar_t* name, LoadLibraryExFunction load)
{
    if (HMODULE module = load(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return module;
    // A loader without that flag (Windows 7 before its loader update) rejects
    // it: the full path in the system directory keeps the search out of the
    // program's folder all the same.
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
    // more means there is no usable path.
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::wstring path = std::wstring(system, length) + L"\\" + name;
    return load(path.c_str(), nullptr, 0);
}

void BackgroundLibrary::Start()
{
    if (m_started)
        return;
    try {
        m_loader = std::thread([this] { Load(); });
        m_started = true;
    } catch (const std::system_error&) {
        // No thread to be had: Module() loads it when it is needed.
    }
}

HMODULE BackgroundLibrary::Module()
{
    if (!m_started) {
        m_started = true;
        Load();
    }
    Wait();
    return m_module.get();
}

std::wstring SystemErrorText(unsigned long error, const wchar_t* noText, bool trimBlanks)
{
    std::wstring text;
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length && buffer)
        text.assign(buffer, length);
    LocalFree(buffer);
    // From "Denied. \r\n" the line break goes, and the blank before it only with trimBlanks. A
    // text that ends up empty gets the numbered fallback.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || (trimBlanks && text.back() == L' ')))
        text.pop_back();
    return text.empty() ? noText + std::to_wstring(error) : text;
}

brellin::WindowsVersion RunningWindowsVersion()
{
    using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto get = FunctionOf<GetVersion>(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!get || get(&info) != 0)
        return {};
    return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

} // namespace win
