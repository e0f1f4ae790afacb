// The Type choice of a user row on the real page, with real mouse input: a
// choice reaches its row before any button acts, however quick the click
// after it, and Enter in the closed choice box takes the choice.
#include "PageFixture_win.h"

#include "combo/DropCore.h"
#include "listctrl/XCombo.h"
#include "base/Strings.h"

using namespace brellin;
using namespace pagetest;

namespace {

using PageCellChoice = PageFixture;

using testsupport::CenterOf;
using testsupport::PumpBeforeTimers;
using testsupport::SendClick;
using testsupport::SendMouseMove;

// Opens the Type cell of row with a click.
CXCombo* OpenTypeChoice(CMAssosPage& page, int row)
{
    CXListCtrl& list = page.m_list;
    list.Send(LVM_ENSUREVISIBLE, row, FALSE);
    UpdateWindow(list.hwnd());
    RECT cell{};
    list.GetSubItemRect(row, 3, LVIR_BOUNDS, cell);
    SendClick(testsupport::ScreenPoint(list.hwnd(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}));
    const auto shown = WaitFor([&] { return list.GetCombo() && IsWindowVisible(list.GetCombo()->hwnd()); },
                               "the type box to show");
    EXPECT_TRUE(shown);
    if (!shown)
        return nullptr;
    PumpPastTimers(testsupport::kControlTimerMs); // the box's drawing lock ends
    return list.GetCombo();
}

// Opens the box's drop-down and clicks the line; returns once the box has
// reported the choice, before any timer could act on it.
bool ChooseWithTheMouse(CXCombo& combo, int line)
{
    SendClick(CenterOf(combo.hwnd()));
    if (!PumpBeforeTimers([&] { return combo.IsDropped() && combo.GetDropWnd(); }, "the type box to drop down"))
        return false;
    HWND lines = combo.GetDropWnd()->List()->hwnd();
    const int height = static_cast<int>(SendMessageW(lines, LB_GETITEMHEIGHT, 0, 0));
    POINT p{10, line * height + height / 2};
    ClientToScreen(lines, &p);
    SendMouseMove(p);
    (void)PumpBeforeTimers([] { return true; }, "nothing");
    SendClick(p);
    const std::wstring chosen = combo.GetLBText(line);
    return bool(PumpBeforeTimers([&] { return !combo.IsDropped() && combo.GetShownText() == chosen; },
                                 "the box to close with the chosen line"));
}

TEST_F(PageCellChoice, DeleteRightAfterATypeChoiceLeavesTheNextRowItsOwnType)
{
    dist.WriteSettings("assos_video=brtv1=one,brtv2=two\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        ASSERT_EQ(list.GetItemCount(), 54);
        CXCombo* combo = OpenTypeChoice(*page, 52);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(list.GetCurSel(), 52);
        ASSERT_TRUE(ChooseWithTheMouse(*combo, 2)); // playlist
        SendClick(CenterOf(GetDlgItem(page->hwnd(), kIdDelete)));
        ASSERT_TRUE(PumpBeforeTimers([&] { return list.GetItemCount() == 53; }, "the row to go"));
        PumpPastTimers(testsupport::kControlTimerMs); // every timer of the box has fired
        EXPECT_EQ(list.GetItemText(52, 1), L"brtv2");
        EXPECT_EQ(list.GetItemText(52, 3), page->Model().m_catalogue.m_typeNames[0]);
        EXPECT_EQ(list.GetCombo(), nullptr);
        page->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PageCellChoice, AssociateRightAfterATypeChoiceRegistersTheChosenType)
{
    dist.AddPlayer();
    dist.WriteSettings("assos_video=brtv1=one\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        list.SetCheckbox(52, 0, 1);
        CXCombo* combo = OpenTypeChoice(*page, 52);
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(ChooseWithTheMouse(*combo, 2)); // playlist
        SendClick(CenterOf(GetDlgItem(page->hwnd(), kIdAssociate)));
        const std::wstring command = L"mplayer.brtv1\\shell\\open\\command";
        ASSERT_TRUE(PumpBeforeTimers([&] { return KeyExists(HKEY_CLASSES_ROOT, command); }, "the association"));
        PumpPastTimers(testsupport::kControlTimerMs);
        EXPECT_NE(ReadText(HKEY_CLASSES_ROOT, command).value_or(L"").find(L"-playlist"), std::wstring::npos);
        EXPECT_EQ(list.GetItemText(52, 3), page->Model().m_catalogue.m_typeNames[2]);
        page->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
}

// Arrow keys move the closed box's choice; Enter takes it, and the page stays.
TEST_F(PageCellChoice, EnterInTheClosedTypeBoxTakesTheChoice)
{
    dist.AddPlayer();
    dist.WriteSettings("assos_video=brtv1=one\n");
    auto page = MakePage();
    const INT_PTR result = RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        CXCombo* combo = OpenTypeChoice(*page, 52);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(GetFocus(), combo->hwnd());
        PostKey(combo->hwnd(), VK_DOWN);
        PumpPending();
        EXPECT_EQ(combo->GetShownText(), page->Model().m_catalogue.m_typeNames[1]);
        PostKey(combo->hwnd(), VK_RETURN);
        EXPECT_TRUE(WaitFor([&] { return list.GetCombo() == nullptr; }, "the type box to close"));
        EXPECT_EQ(list.GetItemText(52, 3), page->Model().m_catalogue.m_typeNames[1]);
        // Enter elsewhere is still nobody's: it neither associates nor closes.
        SetFocus(list.hwnd());
        PostKey(list.hwnd(), VK_RETURN);
        PumpPending();
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.brtv1"));
        page->EndDialog(IDOK + 100);
    });
    EXPECT_EQ(result, IDOK + 100); // Enter did not close the page
    EXPECT_TRUE(boxes.empty());
}

// As in the system's drop-down lists, a letter chooses the next type that
// starts with it, whatever its case and wrapping round: in the closed box
// the choice, in the open list the highlighted line, which Enter takes.
TEST_F(PageCellChoice, ALetterChoosesTheNextTypeStartingWithIt)
{
    dist.WriteSettings("assos_video=brtv1=one\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        // 视频文件, 音频文件, 播放列表, Flash动画, DirectShow媒体文件
        const std::vector<std::wstring>& types = page->Model().m_catalogue.m_typeNames;
        CXListCtrl& list = page->m_list;
        CXCombo* combo = OpenTypeChoice(*page, 52);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(GetFocus(), combo->hwnd());
        struct Step {
            const wchar_t* typed;
            size_t type;
        } const closed[] = {{L"d", 4}, {L"F", 3}, {L"f", 3}, {L"x", 3}, {L"D", 4}};
        for (const Step& s : closed) {
            testsupport::TypeText(s.typed);
            PumpUntilIdle();
            EXPECT_EQ(combo->GetShownText(), types[s.type]) << ToUtf8(s.typed);
            EXPECT_FALSE(combo->IsDropped());
        }

        testsupport::TypeKey(VK_F4);
        ASSERT_TRUE(WAIT_FOR(combo->IsDropped() && combo->GetDropWnd()));
        HWND lines = combo->GetDropWnd()->List()->hwnd();
        const Step open[] = {{L"F", 3}, {L"d", 4}, {L"f", 3}};
        for (const Step& s : open) {
            testsupport::TypeText(s.typed);
            PumpUntilIdle();
            EXPECT_EQ(SendMessageW(lines, LB_GETCURSEL, 0, 0), static_cast<LRESULT>(s.type)) << ToUtf8(s.typed);
            EXPECT_EQ(combo->GetShownText(), types[4]); // only the line moved
        }
        testsupport::TypeKey(VK_RETURN);
        EXPECT_TRUE(WaitFor([&] { return list.GetCombo() == nullptr; }, "the type box to close"));
        EXPECT_EQ(list.GetItemText(52, 3), types[3]);
        page->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
}

} // namespace
