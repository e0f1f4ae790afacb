// A failure at start-up, as the real combo class registration raises it, ends
// in a message box and a non-zero exit code instead of a silent end.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/StartupGuard_win.h"
#include "iconset/ComboCore.h"

namespace {

std::vector<std::wstring> g_boxTexts;

BOOL CALLBACK CloseBox(HWND hwnd, LPARAM)
{
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd))
        return TRUE;
    wchar_t text[512] = {};
    GetDlgItemTextW(hwnd, 0xFFFF, text, 512);
    g_boxTexts.push_back(text);
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CALLBACK OnBoxTimer(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), CloseBox, 0);
}

TEST(StartupGuard, AFailureToStartIsShownAndGivesANonZeroExitCode)
{
    g_boxTexts.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, OnBoxTimer);
    // A class name longer than the system takes: its registration fails.
    const std::wstring badName(300, L'x');
    const int result = brellin::RunGuarded([&] { RegisterComboClass(badName.c_str()); });
    KillTimer(nullptr, timer);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(g_boxTexts.size(), 1u);
    EXPECT_NE(g_boxTexts[0].find(L"could not start"), std::wstring::npos);

    g_boxTexts.clear();
    EXPECT_EQ(brellin::RunGuarded([] {}), 0);
    EXPECT_TRUE(g_boxTexts.empty());
}

} // namespace
