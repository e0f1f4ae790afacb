// A second start while the tool runs: it shows nothing, ends at once and
// brings the first copy back when it can find it by the built-in title. The
// marker is global to the wineserver, so these tests run one at a time.
#include "ToolProcess_win.h"

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Starts a second copy and waits for its end, watching that it shows no window.
void StartSecondCopy(const std::wstring& exe)
{
    ToolProcess second(exe);
    ASSERT_TRUE(second.Started());
    bool showedWindow = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            showedWindow = showedWindow || !VisibleWindowsOf(second.Id()).empty();
            return second.WaitForExit(nullptr, 0);
        },
        "the second copy to end", 60000));
    DWORD code = 99;
    second.WaitForExit(&code);
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(showedWindow);
}

TEST(SecondInstance, RestoresTheMinimisedFirstCopyAndEnds)
{
    Distribution dist;
    const std::wstring exe = dist.AddTool();
    ToolProcess first(exe);
    HWND page = first.WaitForPage();
    ASSERT_NE(page, nullptr);
    ShowWindow(page, SW_MINIMIZE);
    ASSERT_TRUE(WaitFor([&] { return IsIconic(page) != FALSE; }, "the first copy's page to be minimised"));

    StartSecondCopy(exe);
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(page); }, "the first copy's page to be restored"));
    EXPECT_TRUE(IsWindowVisible(page));

    // A second copy started from anywhere else is turned away just the same.
    Distribution elsewhere;
    StartSecondCopy(elsewhere.AddTool());
    EXPECT_TRUE(IsWindow(page));
    EXPECT_TRUE(first.Close());
}

TEST(SecondInstance, EndsSilentlyWhenTheFirstCopyShowsAnotherTitle)
{
    Distribution dist;
    dist.AddLanguage(L"tavrin2.en.dll", L"");
    dist.WriteSettings("[Option]\r\nLanguage=2\r\n");
    const std::wstring exe = dist.AddTool();
    ToolProcess first(exe);
    HWND page = first.WaitForPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(WindowText(page), L"File Association");
    ShowWindow(page, SW_MINIMIZE);
    ASSERT_TRUE(WaitFor([&] { return IsIconic(page) != FALSE; }, "the first copy's page to be minimised"));

    StartSecondCopy(exe);
    // The second copy looked for the built-in title only, and is gone.
    EXPECT_TRUE(IsIconic(page));
    EXPECT_TRUE(first.Close());
}

TEST(SecondInstance, StartsAgainOnceTheFirstCopyHasEnded)
{
    Distribution dist;
    const std::wstring exe = dist.AddTool();
    {
        ToolProcess first(exe);
        ASSERT_NE(first.WaitForPage(), nullptr);
        ASSERT_TRUE(first.Close());
    }
    ToolProcess again(exe);
    EXPECT_NE(again.WaitForPage(), nullptr);
    EXPECT_TRUE(again.Close());
}

} // namespace
