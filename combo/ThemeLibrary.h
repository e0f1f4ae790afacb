#pragma once
// Visual styles, when the system has them. "UxTheme.dll" is loaded once for
// the process and each function is looked up by name on first use; without
// the library the calls answer like a system without themes (null theme,
// not themed, E_FAIL). Usage:
//   ThemeLibrary& themes = Themes();
//   const ThemeHandle theme = themes.IsThemed() ? ThemeHandle(themes, hwnd, L"COMBOBOX") : ThemeHandle();
//   if (theme) themes.DrawThemeBackground(theme.get(), ...);   // closed when it goes
#include <windows.h>
#include <uxtheme.h>

#include "win/Handles.h"

#include <memory>
#include <optional>
#include <type_traits>

class ThemeLibrary {
public:
    explicit ThemeLibrary(const wchar_t* dllName = L"UxTheme.dll");

    HTHEME OpenThemeData(HWND hwnd, const wchar_t* classList);
    HRESULT CloseThemeData(HTHEME theme);
    HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rc, const RECT* clip);
    HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color);
    BOOL IsAppThemed();

    // Draw with visual styles: common controls 6, themes on, and the library loaded.
    bool IsThemed();
    bool IsLoaded() const { return static_cast<bool>(m_module); }
    // For tests: Wine's common controls 6 report version 5.81, so a test that
    // draws with Wine's theme settles the version answer itself.
    void SetCommonControls6ForTesting(bool six) { m_commonControls6 = six; }

private:
    enum Function { kOpen, kClose, kDrawBackground, kGetColor, kIsAppThemed, kFunctionCount };
    FARPROC Lookup(Function f);

    win::UniqueModule m_module;
    FARPROC m_functions[kFunctionCount] = {};
    bool m_looked[kFunctionCount] = {};
    std::optional<bool> m_commonControls6;
};

// The process's one theme library, loaded when the program starts.
ThemeLibrary& Themes();

// An open theme, closed through the library it came from.
struct ThemeStorage {
    ThemeLibrary* library = nullptr;
    HTHEME theme = nullptr;
    bool Held() const { return theme != nullptr; }
    void GiveBack() { library->CloseThemeData(theme); }
};
class ThemeHandle : public brellin::UniqueResource<ThemeStorage> {
public:
    ThemeHandle() = default;
    ThemeHandle(ThemeLibrary& library, HWND hwnd, const wchar_t* classList)
        : UniqueResource({&library, library.OpenThemeData(hwnd, classList)})
    {
    }
    HTHEME get() const { return storage().theme; }
};

// Whether "comctl32.dll" as this process loads it is version 6 or later.
bool IsCommonControls6();
