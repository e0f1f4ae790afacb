// The faces with visual styles on. This program carries a common-controls-6
// manifest (Wine's then still report version 5.81, so the test settles the
// version answer itself); the test makes sure Wine's "light" theme is on for one child run of
// itself (the theme is read when the process starts) and puts the user's
// theme settings back afterwards.
#include <gtest/gtest.h>

#include "ComboTestSupport.h"
#include "iconset/AdvComboBoxMod.h"
#include "combo/ThemeLibrary.h"
#include "tests/support/Process_win.h"

#include <optional>
#include <string>

using namespace combotest;

namespace {

constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
constexpr wchar_t kChildMarker[] = L"BRELLIN_THEMED_CHILD";
const wchar_t* const kThemeValues[] = {L"ThemeActive", L"DllName", L"ColorName", L"SizeName"};

// An absent value, or one that is not a string, gives nullopt, which stays distinct from a present
// but empty string. WriteValue relies on that difference when the settings are put back.
std::optional<std::wstring> ReadValue(const wchar_t* name)
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, kThemeKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

// Passing nullopt deletes the value, so restoring a setting the user never had removes what the
// test wrote.
void WriteValue(const wchar_t* name, const std::optional<std::wstring>& value)
{
    if (!value) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, name);
        return;
    }
    // The registry wants the size in bytes with the terminator included: "Blue" is (4 + 1) * 2 =
    // 10.
    RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, name, REG_SZ, value->c_str(),
                    static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
}

// Runs this program's themed tests again in a child with the light theme on.
DWORD RunThemedChild()
{
    // Must be filled before the first WriteValue below. Slot i belongs to kThemeValues[i], and the
    // restoring loop uses the same pairing.
    std::optional<std::wstring> saved[4];
    for (int i = 0; i < 4; ++i)
        saved[i] = ReadValue(kThemeValues[i]);
    WriteValue(L"ThemeActive", L"1");
    WriteValue(L"DllName", L"C:\\windows\\resources\\themes\\light\\light.msstyles");
    WriteValue(L"ColorName", L"Blue");
    WriteValue(L"SizeName", L"NormalSize");

    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // The path is quoted because it may contain spaces. The filter keeps the child to this suite,
    // so the other tests do not run twice.
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=ThemedCombo.*";
    // Set before the start, since the child gets its environment when it is created.
    SetEnvironmentVariableW(kChildMarker, L"1");
    const DWORD code =
        testsupport::RunProcess(command, {.application = exe, .inheritHandles = true}, INFINITE);
    // Cleared again, or IsThemedChild would answer true in this process from here on.
    SetEnvironmentVariableW(kChildMarker, nullptr);
    for (int i = 0; i < 4; ++i)
        WriteValue(kThemeValues[i], saved[i]);
    // A gtest program exits with 0 only when its tests pass, so a failure in the child reaches the
    // parent through this code.
    return code;
}

bool IsThemedChild()
{
    // Without a buffer the call returns the size needed, terminator included: 2 for "1", and 0
    // when the variable is not set.
    return GetEnvironmentVariableW(kChildMarker, nullptr, 0) > 0;
}

// Repaints the window at once, then reads the rectangle row by row, right and bottom edges
// excluded. Two results for the same rectangle can therefore be compared element by element.
std::vector<COLORREF> Pixels(HWND hwnd, const RECT& rc)
{
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    std::vector<COLORREF> pixels;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(hwnd, dc);
    return pixels;
}

TEST(ThemedCombo, FaceHasTheThemesBorderAndAButtonForEachState)
{
    // The ordinary run stops here after judging the child by its exit code; everything below runs
    // only in the child.
    if (!IsThemedChild()) {
        EXPECT_EQ(RunThemedChild(), 0u);
        return;
    }
    // Wine's common controls 6 call themselves 5.81.
    Themes().SetCommonControls6ForTesting(true);
    ASSERT_TRUE(Themes().IsAppThemed());
    ASSERT_TRUE(Themes().IsThemed());

    HWND parent = CreateParent({100, 100, 500, 300});
    CAdvComboBoxMod combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, {20, 20, 160, 41}, parent, 1151));
    combo.AddString(L"micons.dll");
    combo.AddString(L"miconsXP.dll");
    combo.SetCurSel(0);

    HTHEME theme = Themes().OpenThemeData(combo.hwnd(), L"COMBOBOX");
    COLORREF border = RGB(0, 0, 0);
    // Black stands in when the theme names no colour, and the border checks below then expect
    // black.
    if (FAILED(Themes().GetThemeColor(theme, 1, 1, 3801, &border)))
        border = RGB(0, 0, 0);
    Themes().CloseThemeData(theme);

    RECT rc{};
    GetClientRect(combo.hwnd(), &rc);
    EXPECT_EQ(PixelAt(combo.hwnd(), 0, 0), border);
    EXPECT_EQ(PixelAt(combo.hwnd(), rc.right - 1, rc.bottom / 2), border);
    EXPECT_EQ(PixelAt(combo.hwnd(), 1, 1), RGB(255, 255, 255)); // inside the border: no second frame

    // Leaves out the one-pixel border at the top, right and bottom, so that only the button's own
    // pixels are compared.
    const RECT button{rc.right - GetSystemMetrics(SM_CXHSCROLL), 1, rc.right - 1, rc.bottom - 1};
    // Taken before the mouse moves: the three pictures depend on this order, from untouched to hot
    // to dropped.
    const auto normal = Pixels(combo.hwnd(), button);
    MouseMove(CenterOf(combo.hwnd()));
    ASSERT_TRUE(combo.IsHot());
    const auto hot = Pixels(combo.hwnd(), button);
    SaveScreenshot({100, 100, 400, 250}, L"themed-closed");
    combo.ToggleDropDown();
    ASSERT_TRUE(combo.IsDropped());
    const auto pressed = Pixels(combo.hwnd(), button);
    SaveScreenshot({100, 100, 400, 250}, L"themed-dropped");
    // Hot and pressed are each compared with normal only; the two may look alike without failing
    // the test.
    EXPECT_NE(normal, hot);
    EXPECT_NE(normal, pressed);
    combo.DestroyWindow();
    DestroyWindow(parent);
}

} // namespace
