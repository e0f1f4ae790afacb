// Clicks on the list: check boxes, the edit box and its commit and cancel rules.
#include "ListFixture.h"

#include "listctrl/ListMessages.h"
#include "listctrl/XEdit.h"

#include <commctrl.h>

namespace {

std::wstring WindowText(HWND w)
{
    wchar_t text[256] = {};
    GetWindowTextW(w, text, 256);
    return text;
}

} // namespace

// Starts each test with three rows. The check boxes in column 0 are 0, 1 and 0, and only row 2 can
// be edited, in columns 1 and 2. The expected states and cell numbers in the tests rest on this.
class Clicks : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        AddRow(L"avi", L"AVI video", L"Video", 0);
        AddRow(L"mkv", L"Matroska", L"Video", 1);
        const int user = AddRow(L"abc", L"My format", L"Audio", 0);
        list.SetEdit(user, 1);
        list.SetEdit(user, 2);
        PumpPending();
    }

    void OpenEdit(int row, int column)
    {
        // The click does not have to open the box before it returns, hence the wait. A failed
        // ASSERT here leaves only this helper; the calling test goes on.
        Click(listHwnd(), CellPoint(row, column));
        ASSERT_TRUE(WAIT_FOR(edit() != nullptr));
    }
};

TEST_F(Clicks, CheckBoxCellsToggleAndReportWithRowAndColumn)
{
    list.SetCheckbox(0, 0, 5); // any state other than 0 becomes 0
    struct Step {
        int row;
        int expected;
    };
    // The rows take turns, so a toggle that reached the wrong row would show. Row 1 goes from 1 to
    // 0 and back to 1; row 0 goes from 5 to 0 and then to 1.
    const Step steps[] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    for (const Step& step : steps) {
        ClearMessages();
        Click(listHwnd(), CellPoint(step.row, 0));
        EXPECT_EQ(list.GetCheckbox(step.row, 0), step.expected);
        EXPECT_EQ(parent.messages, (std::vector<SentMessage>{{WM_XLISTCTRL_CHECKBOX_CLICKED,
                                                              static_cast<WPARAM>(step.row), 0}}));
    }
    EXPECT_EQ(edit(), nullptr);
}

TEST_F(Clicks, ADoubleClickOnACheckBoxTogglesItTwice)
{
    // Row 0 starts at 0 and row 1 at 1, so both directions are covered. An unchanged state alone
    // could also mean that nothing happened; the two reports show that both presses counted.
    for (const int row : {0, 1}) {
        const int before = list.GetCheckbox(row, 0);
        ClearMessages();
        DoubleClick(listHwnd(), CellPoint(row, 0));
        EXPECT_EQ(list.GetCheckbox(row, 0), before) << row;
        const SentMessage clicked{WM_XLISTCTRL_CHECKBOX_CLICKED, static_cast<WPARAM>(row), 0};
        EXPECT_EQ(MessagesOf(WM_XLISTCTRL_CHECKBOX_CLICKED), (std::vector<SentMessage>{clicked, clicked})) << row;
    }
}

TEST_F(Clicks, ACheckBoxWinsOverAnEditableCell)
{
    // Makes the check box cell of row 2 editable as well, so one click could mean either.
    list.SetEdit(2, 0);
    Click(listHwnd(), CellPoint(2, 0));
    EXPECT_EQ(list.GetCheckbox(2, 0), 1);
    // An edit box may open only after the click has returned, so pending messages run before its
    // absence means anything.
    PumpPending();
    EXPECT_EQ(edit(), nullptr);
}

TEST_F(Clicks, PlainCellsSelectTheRowOnly)
{
    Click(listHwnd(), CellPoint(0, 2));
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(edit(), nullptr);
    EXPECT_TRUE(parent.messages.empty());
}

TEST_F(Clicks, AnEditableCellOpensAFocusedEditBoxOverTheCell)
{
    OpenEdit(2, 2);
    HWND box = edit();
    EXPECT_EQ(GetParent(box), listHwnd());
    EXPECT_EQ(WindowText(box), L"My format");
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(CXEdit::LiveCount(), 1);
    DWORD start = 0, end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // "My format" has nine characters, so a selection from 0 to 9 covers the whole text and typing
    // replaces it.
    EXPECT_EQ(end, 9u);
    EXPECT_EQ(GetWindowLongW(box, GWL_STYLE) & (ES_CENTER | ES_RIGHT), static_cast<LONG>(ES_CENTER));
    EXPECT_EQ(list.GetCurSel(), 2);

    RECT cell{}, rc{};
    list.GetSubItemRect(2, 2, LVIR_BOUNDS, cell);
    GetWindowRect(box, &rc);
    // GetWindowRect gives screen coordinates and the cell is in the list's. Converting both
    // corners as two points makes them comparable.
    MapWindowPoints(nullptr, listHwnd(), reinterpret_cast<POINT*>(&rc), 2);
    // The box is 2 pixels narrower than the cell on either side and reaches 1 pixel below it.
    EXPECT_EQ(rc.left, cell.left + 2);
    EXPECT_EQ(rc.right, cell.right - 2);
    EXPECT_EQ(rc.top, cell.top);
    EXPECT_EQ(rc.bottom, cell.bottom + 1);
}

TEST_F(Clicks, EnterCommitsOnceAndFreesTheBox)
{
    OpenEdit(2, 1);
    SetWindowTextW(edit(), L"xyz");
    Key(edit(), VK_RETURN);
    EXPECT_EQ(edit(), nullptr);
    EXPECT_EQ(list.GetItemText(2, 1), L"xyz");
    // The report carries the row in the first parameter and the column in the second. Exactly one
    // is allowed, although Enter also takes the focus from the box.
    EXPECT_EQ(parent.messages, (std::vector<SentMessage>{{WM_XLISTCTRL_EDIT_END, 2, 1}}));
    // The list forgets the box at once, but the object may be freed a little later, so its count
    // is waited for.
    EXPECT_TRUE(WAIT_FOR(CXEdit::LiveCount() == 0));
    EXPECT_EQ(GetFocus(), listHwnd());
}

TEST_F(Clicks, CommitRules)
{
    struct Case {
        const char* name;
        const wchar_t* typed; // null: leave the text as it is
        std::function<void(Clicks&)> end;
        const wchar_t* cell;
        // The number of reports expected: one for a commit, none for a cancel.
        size_t editEnds;
    };
    const Case cases[] = {
        {"focus moves away", L"typed", [](Clicks& t) { SetFocus(t.other); }, L"typed", 1},
        {"emptied box keeps the old text", L"", [](Clicks& t) { t.Key(t.edit(), VK_RETURN); }, L"My format", 1},
        {"unchanged text reports too", nullptr, [](Clicks& t) { t.Key(t.edit(), VK_RETURN); }, L"My format", 1},
        {"click on the list's border", L"bordered",
         [](Clicks& t) { t.list.Send(WM_NCLBUTTONDOWN, HTBORDER, 0); }, L"bordered", 1},
        {"Escape restores", L"dropped", [](Clicks& t) { t.Key(t.edit(), VK_ESCAPE); }, L"My format", 0},
        {"Escape character restores", L"dropped", [](Clicks& t) { t.edit() && PostMessageW(t.edit(), WM_CHAR, 27, 1); },
         L"My format", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one cell, so each starts by undoing what the last one committed.
        list.SetItemText(2, 2, L"My format");
        OpenEdit(2, 2);
        ClearMessages();
        if (c.typed)
            SetWindowTextW(edit(), c.typed);
        c.end(*this);
        PumpPending();
        EXPECT_EQ(edit(), nullptr);
        EXPECT_EQ(list.GetItemText(2, 2), c.cell);
        // Builds that many equal messages; with 0 the vector is empty, and the comparison then
        // demands that nothing was reported.
        const std::vector<SentMessage> reported(c.editEnds, SentMessage{WM_XLISTCTRL_EDIT_END, 2, 2});
        EXPECT_EQ(parent.messages, reported);
        EXPECT_TRUE(WAIT_FOR(CXEdit::LiveCount() == 0));
        // The first case leaves the focus on another window; the next one starts from the list
        // again.
        SetFocus(listHwnd());
    }
}

TEST_F(Clicks, NarrowColumnsOpenNoEditor)
{
    // The box takes 2 pixels off each side of the cell. A width of 4 leaves nothing to edit in, a
    // width of 5 leaves one pixel.
    list.Send(LVM_SETCOLUMNWIDTH, 2, 4);
    list.StartEdit(2, 2);
    EXPECT_EQ(edit(), nullptr);
    list.Send(LVM_SETCOLUMNWIDTH, 2, 5);
    list.StartEdit(2, 2);
    EXPECT_NE(edit(), nullptr);
}

TEST_F(Clicks, ASecondEditCommitsTheFirst)
{
    list.StartEdit(2, 1);
    SetWindowTextW(edit(), L"first");
    // Opening the second box ends the first within this call: its text and report are checked
    // without pumping messages.
    list.StartEdit(2, 2);
    EXPECT_EQ(list.GetItemText(2, 1), L"first");
    EXPECT_EQ(parent.messages, (std::vector<SentMessage>{{WM_XLISTCTRL_EDIT_END, 2, 1}}));
    EXPECT_EQ(WindowText(edit()), L"My format");
    // The first object goes later, and the one that remains belongs to the second box.
    EXPECT_TRUE(WAIT_FOR(CXEdit::LiveCount() == 1));
}

TEST_F(Clicks, AnEditBoxOpenWhenTheListGoesIsFreed)
{
    OpenEdit(2, 1);
    // Takes the list and the open edit box down as child windows, without Enter, Escape or a click
    // to end the edit first.
    DestroyWindow(parent.hwnd());
    PumpPending();
    EXPECT_EQ(CXEdit::LiveCount(), 0);
}

TEST_F(Clicks, AnEditScrolledOutOfSightIsScrolledIn)
{
    // The wide column makes room for scrolling 600 pixels to the right, which takes column 1 out
    // of view.
    list.Send(LVM_SETCOLUMNWIDTH, 2, 700);
    list.Send(LVM_SCROLL, 600, 0);
    list.StartEdit(2, 1);
    ASSERT_NE(edit(), nullptr);
    RECT rc{}, client{};
    GetWindowRect(edit(), &rc);
    MapWindowPoints(nullptr, listHwnd(), reinterpret_cast<POINT*>(&rc), 2);
    GetClientRect(listHwnd(), &client);
    EXPECT_GE(rc.left, 0);
    EXPECT_LE(rc.right, client.right);
}

TEST_F(Clicks, RowsWithoutCellsTakeNoClicks)
{
    // Inserts the row with a plain list view message instead of AddRow, so the control shows it
    // but it has no cells.
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = 3;
    item.pszText = const_cast<wchar_t*>(L"bare");
    ASSERT_EQ(list.Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 3);
    PumpPending();
    Click(listHwnd(), CellPoint(3, 2));
    Click(listHwnd(), CellPoint(3, 1), true);
    EXPECT_EQ(list.GetCurSel(), -1);
    // The same kind of click selects an ordinary row. This shows that row 3 stayed unselected
    // because of the row and not because of the click.
    Click(listHwnd(), CellPoint(0, 1), true);
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_TRUE(parent.messages.empty());
}

TEST_F(Clicks, TheEditBoxReportsOnceWhateverComesFirst)
{
    // The parent as the edit box's owner sees its own reports.
    struct Case {
        const char* name;
        UINT first;
        UINT vk;
    };
    const Case cases[] = {{"Enter", WM_XEDIT_KILL_FOCUS, VK_RETURN}, {"Escape", WM_XEDIT_VK_ESCAPE, VK_ESCAPE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        {
            CXEdit box(parent.hwnd(), L"text");
            ASSERT_TRUE(box.CreateEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{10, 380, 200, 400},
                                     parent.hwnd(), 99));
            EXPECT_EQ(GetFocus(), box.hwnd());
            EXPECT_EQ(GetCapture(), nullptr); // clicks elsewhere reach their target
            EXPECT_EQ(WindowText(box.hwnd()), L"text");
            Key(box.hwnd(), c.vk);
            // The key has reported already. The loss of focus and the late Enter character are two
            // more reasons to report, and neither may add a message.
            SetFocus(other);
            PostMessageW(box.hwnd(), WM_CHAR, 13, 1);
            PumpPending();
            box.DestroyWindow();
        }
        EXPECT_EQ(parent.messages, (std::vector<SentMessage>{{c.first, 0, 0}}));
    }
}

TEST_F(Clicks, AListObjectGoingBeforeItsWindowFreesEditorsAndCells)
{
    // The rows of the fixture hold cells too, so the counts below are compared with this number
    // and not with zero.
    const int cells = CellArray::LiveCount();
    HWND h = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 10, 340, 300, 60, parent.hwnd(),
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    {
        CXListCtrl second;
        ASSERT_TRUE(second.Attach(h));
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH;
        column.cx = 100;
        second.Send(LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        second.InsertItem(0, L"x");
        second.SetEdit(0, 0);
        second.StartEdit(0, 0);
        ASSERT_TRUE(second.GetEdit());
        EXPECT_EQ(CellArray::LiveCount(), cells + 1);
    }
    EXPECT_EQ(CXEdit::LiveCount(), 0);
    EXPECT_EQ(CellArray::LiveCount(), cells);
    // The window still exists here, so it can be asked whether a child with the id 99 was left
    // behind.
    EXPECT_FALSE(GetDlgItem(h, 99));
    DestroyWindow(h);
}
