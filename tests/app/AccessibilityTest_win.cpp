// The real brellin.exe read by a screen reader in another process (this
// test): Wine marshals the controls' IAccessible across the process boundary
// and delivers their WinEvents out of context.
#include "ToolProcess_win.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include "base/Strings.h"
#include "tests/support/AccessibleClient_win.h"
#include "tests/support/Registry_win.h"

using namespace apptest;
using testsupport::AccessibleClient;
using testsupport::DescribeState;
using testsupport::WinEventRecorder;

namespace {

constexpr int kIdList = 1006;
constexpr int kIdIconSet = 1151;
// Child ids count from 1, so this is list row 3 counted from 0.
constexpr long kAviChild = 4;

// COM is initialized on the test's own thread before the body runs and released after it, when the
// accessible clients, which are locals of the body, are already gone.
class ScreenReaderProcess : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(ScreenReaderProcess, ReadsTicksAndHearsThePageInEachLanguage)
{
    // Made before the first tool starts and kept for all three runs: it is the reason the avi row
    // is expected to be ticked.
    const testsupport::AssociatedForAWhile avi(L"mplayer.avi");
    struct Case {
        const char* language;
        const wchar_t *title, *row0, *iconsLabel;
    } const cases[] = {
        {"Language=1", L"文件关联", L"3gp, 3GP 移动视频文件, 视频文件", L"图标集:"},
        {"Language=2", L"File Association", L"3gp, 3GP Mobile Video File, Video File", L"Icons:"},
        {"Language=3", L"文件關聯", L"3gp, 3GP 行動視頻檔案, 視頻檔案", L"圖示集:"},
    };
    for (const Case& c : cases) {
        Distribution dist;
        dist.AddLanguage(L"tavrin2.en.dll", L"");
        dist.AddLanguage(L"tavrin2.tc.dll", L"");
        dist.AddFile(L"micons.dll");
        dist.AddFile(L"skin\\micons2.dll");
        dist.WriteSettings(std::string("[Option]\r\n") + c.language + "\r\n");
        // Declared after the distribution, so it is destroyed first and the process object goes
        // before the folder it runs from.
        ToolProcess tool(dist.AddTool());
        ASSERT_TRUE(tool.Started()) << c.language;
        HWND page = tool.WaitForPage();
        ASSERT_NE(page, nullptr) << c.language;
        HWND listWindow = GetDlgItem(page, kIdList);
        HWND comboWindow = GetDlgItem(page, kIdIconSet);
        // Listening starts once the page is up and before the first action, so the events caused
        // below cannot be missed.
        WinEventRecorder events(tool.Id());
        ASSERT_TRUE(events);

        AccessibleClient list(listWindow);
        ASSERT_TRUE(list) << c.language << " " << std::hex << list.Result();
        EXPECT_EQ(list.Role(), ROLE_SYSTEM_LIST) << c.language;
        EXPECT_EQ(list.Name(), c.title) << c.language;
        ASSERT_EQ(list.ChildCount(), 52) << c.language;
        EXPECT_EQ(list.Children().size(), 52u) << c.language;
        EXPECT_EQ(list.Name(1), c.row0) << c.language;
        // Checks both directions: avi is ticked and the other 51 rows are not. The next language
        // expects this again, so the tick set on child 6 below must not outlive its page.
        for (long child = 1; child <= 52; ++child)
            EXPECT_EQ((list.State(child) & STATE_SYSTEM_CHECKED) != 0, child == kAviChild)
                << c.language << " " << child << " " << DescribeState(list.State(child));

        // A tick and a selection made from here, heard back as events.
        EXPECT_EQ(list.DoDefaultAction(6), S_OK) << c.language;
        EXPECT_TRUE(list.State(6) & STATE_SYSTEM_CHECKED) << c.language;
        // Out-of-context events arrive some time after the call that caused them, so they are
        // waited for instead of being checked at once.
        EXPECT_TRUE(WAIT_FOR(events.Seen(EVENT_OBJECT_STATECHANGE, listWindow, 6))) << c.language;
        // Two flags in one call, hence both a selection and a focus event for child 3.
        EXPECT_EQ(list.Select(SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION, 3), S_OK) << c.language;
        EXPECT_EQ(list.Selection(), 3) << c.language;
        EXPECT_TRUE(WAIT_FOR(events.Seen(EVENT_OBJECT_SELECTION, listWindow, 3))) << c.language;
        EXPECT_TRUE(WAIT_FOR(events.Seen(EVENT_OBJECT_FOCUS, listWindow, 3))) << c.language;

        AccessibleClient combo(comboWindow);
        ASSERT_TRUE(combo) << c.language;
        EXPECT_EQ(combo.Role(), ROLE_SYSTEM_COMBOBOX) << c.language;
        EXPECT_EQ(combo.Name(), c.iconsLabel) << c.language;
        EXPECT_EQ(combo.Value(), L"micons.dll") << c.language;
        // Child 2 is the second entry, the library from the skin folder.
        EXPECT_EQ(combo.Select(SELFLAG_TAKESELECTION, 2), S_OK) << c.language;
        EXPECT_EQ(combo.Value(), L"micons2.dll") << c.language;
        EXPECT_TRUE(WAIT_FOR(events.Seen(EVENT_OBJECT_VALUECHANGE, comboWindow, CHILDID_SELF))) << c.language;

        // Starts at 99 so that a wait which never fills it in cannot pass as exit code 0.
        DWORD code = 99;
        EXPECT_TRUE(tool.Close()) << c.language;
        tool.WaitForExit(&code);
        EXPECT_EQ(code, 0u) << c.language;
    }
}

} // namespace
