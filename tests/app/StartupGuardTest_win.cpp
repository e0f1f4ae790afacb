// A failure at start-up (the combo class registration's exception, or any
// other) ends in a message box and a non-zero exit code, not a silent end.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/StartupGuard_win.h"
#include "combo/ComboCore.h"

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
    const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, OnBoxTimer); // polls for the box
    EXPECT_EQ(brellin::RunGuarded([] { throw ResourceException("cannot register a combo box window class"); }), 1);
    EXPECT_EQ(brellin::RunGuarded([] { throw 42; }), 1);
    KillTimer(nullptr, timer);
    ASSERT_EQ(g_boxTexts.size(), 2u);
    EXPECT_NE(g_boxTexts[0].find(L"could not start"), std::wstring::npos);
    EXPECT_NE(g_boxTexts[0].find(L"cannot register a combo box window class"), std::wstring::npos);
    EXPECT_NE(g_boxTexts[1].find(L"could not start"), std::wstring::npos);

    g_boxTexts.clear();
    EXPECT_EQ(brellin::RunGuarded([] {}), 0);
    EXPECT_TRUE(g_boxTexts.empty());
}

} // namespace
