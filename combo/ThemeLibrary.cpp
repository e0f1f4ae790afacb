/*
 * Reaches the visual style functions through a library loaded at run time, so the program also
 * starts where that library is absent. The public calls fetch their function through Lookup, cast
 * it to its real signature and fall back to a fixed answer when it is null. IsThemed adds the
 * common controls version to the decision.
 */
#include "combo/ThemeLibrary.h"

#include <shlwapi.h>

#include "win/SystemServices.h"

namespace {
// Constructed with the program's other statics, so the library is loaded at start-up.
ThemeLibrary g_themes;

using win::FunctionCast;
} // namespace

ThemeLibrary& Themes()
{
    return g_themes;
}

bool IsCommonControls6()
{
    win::UniqueModule comctl(LoadLibraryW(L"comctl32.dll"));
    if (!comctl)
        return false;
    bool six = false;
    if (auto getVersion = win::FunctionOf<DLLGETVERSIONPROC>(comctl.get(), "DllGetVersion")) {
        DLLVERSIONINFO info{};
        // DllGetVersion reads cbSize to learn which structure it was given, so it is set before
        // the call.
        info.cbSize = sizeof(info);
        six = SUCCEEDED(getVersion(&info)) && info.dwMajorVersion >= 6;
    }
    return six;
}

ThemeLibrary::ThemeLibrary(const wchar_t* dllName) : m_module(LoadLibraryW(dllName)) {}

FARPROC ThemeLibrary::Lookup(Function f)
{
    // The names must stand in the order of the Function enum, which indexes them.
    static const char* const names[kFunctionCount] = {"OpenThemeData", "CloseThemeData", "DrawThemeBackground",
                                                      "GetThemeColor", "IsAppThemed"};
    // A function the library lacks is searched for once and then stays null.
    if (!m_looked[f] && m_module) {
        m_functions[f] = GetProcAddress(m_module.get(), names[f]);
        m_looked[f] = true;
    }
    return m_functions[f];
}

HTHEME ThemeLibrary::OpenThemeData(HWND hwnd, const wchar_t* classList)
{
    auto fn = FunctionCast<HTHEME(WINAPI*)(HWND, LPCWSTR)>(Lookup(kOpen));
    return fn ? fn(hwnd, classList) : nullptr;
}

HRESULT ThemeLibrary::CloseThemeData(HTHEME theme)
{
    auto fn = FunctionCast<HRESULT(WINAPI*)(HTHEME)>(Lookup(kClose));
    return fn ? fn(theme) : E_FAIL;
}

HRESULT ThemeLibrary::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rc,
                                          const RECT* clip)
{
    auto fn = FunctionCast<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>(Lookup(kDrawBackground));
    return fn ? fn(theme, dc, part, state, rc, clip) : E_FAIL;
}

HRESULT ThemeLibrary::GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color)
{
    auto fn = FunctionCast<HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*)>(Lookup(kGetColor));
    return fn ? fn(theme, part, state, property, color) : E_FAIL;
}

BOOL ThemeLibrary::IsAppThemed()
{
    auto fn = FunctionCast<BOOL(WINAPI*)()>(Lookup(kIsAppThemed));
    return fn ? fn() : FALSE;
}

bool ThemeLibrary::IsThemed()
{
    // The version is settled once and kept, while IsAppThemed is asked anew on each call, so
    // switching themes takes effect in the running program.
    if (!m_commonControls6)
        m_commonControls6 = IsCommonControls6();
    return *m_commonControls6 && IsAppThemed() && IsLoaded();
}
