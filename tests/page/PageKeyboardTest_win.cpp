// The format list driven by the keyboard alone, with real key strokes on the
// open page.
#include "PageFixture_win.h"

#include "listctrl/XEdit.h"

using namespace brellin;
using namespace pagetest;
using testsupport::TypeKey;
using testsupport::TypeText;

namespace {

class PageKeyboard : public PageFixture {
protected:
    // The list gets the keyboard focus with row `row` selected and focused.
    static void FocusRow(CMAssosPage& page, int row)
    {
        SetForegroundWindow(page.hwnd());
        SetFocus(page.m_list.hwnd());
        page.m_list.SetCurSel(row, TRUE);
        PumpPending();
        ASSERT_EQ(GetFocus(), page.m_list.hwnd());
    }
    // Types vk and waits until the input has been handled.
    static ::testing::AssertionResult Type(UINT vk, const std::function<bool()>& done)
    {
        TypeKey(vk);
        return WaitFor(done, "the effect of key " + std::to_string(vk));
    }
    static bool RowFullyVisible(CMAssosPage& page, int row)
    {
        RECT item{LVIR_BOUNDS, 0, 0, 0}, client;
        page.m_list.Send(LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item));
        GetClientRect(page.m_list.hwnd(), &client);
        RECT header{};
        GetWindowRect(reinterpret_cast<HWND>(page.m_list.Send(LVM_GETHEADER)), &header);
        const int top = client.top + (header.bottom - header.top);
        return item.top >= top && item.bottom <= client.bottom;
    }
};

TEST_F(PageKeyboard, SpaceTogglesTheFocusedRowsCheckBox)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        FocusRow(*page, 3);
        ASSERT_EQ(list.GetCheckbox(3, 0), 0);
        EXPECT_TRUE(Type(VK_SPACE, [&] { return list.GetCheckbox(3, 0) == 1; }));
        EXPECT_TRUE(Type(VK_SPACE, [&] { return list.GetCheckbox(3, 0) == 0; }));
        // Only that row changed, and the selection stayed where it was.
        for (int row = 0; row < list.GetItemCount(); ++row)
            EXPECT_EQ(list.GetCheckbox(row, 0), 0) << row;
        EXPECT_EQ(list.GetCurSel(), 3);
        page->EndDialog(IDCANCEL);
    });
}

TEST_F(PageKeyboard, ArrowsHomeAndEndMoveTheSelectionAndKeepItInView)
{
    dist.WriteSettings("assos_video=brtv1=one\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        const int last = list.GetItemCount() - 1;
        FocusRow(*page, 3);
        struct Step {
            UINT vk;
            int row;
        } const steps[] = {{VK_DOWN, 4}, {VK_UP, 3}, {VK_END, last}, {VK_DOWN, last}, {VK_HOME, 0}, {VK_UP, 0},
                           {VK_NEXT, -1}};
        for (const Step& s : steps) {
            if (s.row < 0) {
                // Page Down moves somewhere below and keeps the row in view.
                EXPECT_TRUE(Type(s.vk, [&] { return list.GetCurSel() > 0; }));
            } else {
                EXPECT_TRUE(Type(s.vk, [&] { return list.GetCurSel() == s.row; })) << s.vk << " " << list.GetCurSel();
            }
            PumpPending();
            EXPECT_TRUE(RowFullyVisible(*page, list.GetCurSel())) << s.vk;
        }
        EXPECT_EQ(list.GetCheckbox(0, 0), 0); // moving ticks nothing
        page->EndDialog(IDCANCEL);
    });
}

TEST_F(PageKeyboard, F2EditsTheExtensionOfAUserRowOnly)
{
    dist.WriteSettings("assos_video=brtv1=one\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        // A built-in row has nothing to edit.
        FocusRow(*page, 5);
        const std::wstring builtin = list.GetItemText(5, 1);
        TypeKey(VK_F2);
        PumpPastTimers(testsupport::kControlTimerMs);
        EXPECT_EQ(list.GetEdit(), nullptr);
        TypeText(L"x");
        PumpPending();
        EXPECT_EQ(list.GetItemText(5, 1), builtin);

        // The user row: F2 opens its extension, typing and Enter write it.
        FocusRow(*page, 52);
        ASSERT_TRUE(Type(VK_F2, [&] { return list.GetEdit() != nullptr; }));
        HWND edit = GetDlgItem(list.hwnd(), 99);
        EXPECT_EQ(GetFocus(), edit);
        RECT cell{}, box{};
        list.GetSubItemRect(52, 1, LVIR_BOUNDS, cell);
        GetWindowRect(edit, &box);
        MapWindowPoints(nullptr, list.hwnd(), reinterpret_cast<POINT*>(&box), 2);
        EXPECT_GE(box.left, cell.left);
        EXPECT_LE(box.right, cell.right); // over the extension, not the description
        SendMessageW(edit, EM_SETSEL, 0, -1);
        TypeText(L"brtv9");
        ASSERT_TRUE(Type(VK_RETURN, [&] { return list.GetEdit() == nullptr; }));
        EXPECT_EQ(list.GetItemText(52, 1), L"brtv9");
        EXPECT_EQ(list.GetItemText(52, 2), L"one");

        // Then Space still ticks the row: the focus came back to the list.
        PumpPending();
        EXPECT_EQ(GetFocus(), list.hwnd());
        EXPECT_TRUE(Type(VK_SPACE, [&] { return list.GetCheckbox(52, 0) == 1; }));
        page->EndDialog(IDCANCEL);
    });
}

// However the focus moves, by Tab or by a click, one push button at a time
// looks like the default: the focused one, else Associate.
TEST_F(PageKeyboard, OnePushButtonAtATimeLooksLikeTheDefault)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        const auto item = [&](int id) { return GetDlgItem(page->hwnd(), id); };
        const auto click = [&](int id) { ClickAt(item(id), ControlCenter(*page, id)); };
        const auto tabTo = [&](int id) {
            for (int i = 0; i < 20 && GetFocus() != item(id); ++i) {
                TypeKey(VK_TAB);
                PumpUntilIdle();
            }
            ASSERT_EQ(GetFocus(), item(id));
        };
        const auto clickRow = [&] { ClickAt(page->m_list.hwnd(), CellCenter(*page, 3, 2)); };
        struct Step {
            const char* what;
            std::function<void()> act;
            int looksDefault;
        } const steps[] = {
            {"Tab to Delete", [&] { tabTo(kIdDelete); }, kIdDelete},
            {"a click on a row", clickRow, kIdAssociate},
            {"a click on Add", [&] { click(kIdAdd); }, kIdAdd},
            {"Tab from Add", [&] { tabTo(kIdDelete); }, kIdDelete},
            {"a click on All", [&] { click(kIdAll); }, kIdAll},
            {"a click on a switch", [&] { click(kIdRightMenuOpen); }, kIdAssociate},
            {"a click on Video", [&] { click(kIdVideo); }, kIdVideo},
            {"a click on a row again", clickRow, kIdAssociate},
        };
        SetForegroundWindow(page->hwnd());
        PumpPending();
        for (const Step& s : steps) {
            s.act();
            PumpUntilIdle();
            std::vector<int> looksDefault;
            for (int id : {kIdAdd, kIdDelete, kIdAll, kIdNone, kIdVideo, kIdAssociate})
                if ((GetWindowLongW(item(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    looksDefault.push_back(id);
            EXPECT_EQ(looksDefault, std::vector<int>{s.looksDefault}) << s.what;
        }
        page->EndDialog(IDCANCEL);
    });
}

} // namespace
