// The drop-down choice in Type cells: opening, the choice it starts on,
// commit and cancel, and its end after 50 ms.
#include "ListFixture.h"

#include "combo/DropCore.h"
#include "listctrl/ListMessages.h"
#include "listctrl/XCombo.h"

#include <commctrl.h>

// Drives a list control's in-cell drop-down through clicks, keys and sent messages, then compares
// the cell text and what the parent window received. Rows 1 and 2 carry the choices in column 3,
// while row 0 is a plain row without them. Opening puts the focus in the combo, which asks the
// list to commit or cancel by message; the list acts on that later from a timer, so the tests wait
// for the end instead of checking at once. A commit writes the cell and sends the parent one
// message with row and column, a cancel sends none.
class Combos : public ListFixture {
public:
    void SetUp() override
    {
        ListFixture::SetUp();
        AddRow(L"avi", L"AVI video", L"Video");
        // The row number doubles as the initial index into typeNames, so row 1 starts on Audio and
        // row 2 on Playlist, and the cells show these texts before any drop-down has opened.
        for (int row = 1; row <= 2; ++row) {
            AddRow(L"abc", L"Mine", L"");
            list.SetComboBox(row, 3, CellCombo::On, &typeNames, 5, row, ComboOrder::AsGiven); // Audio, Playlist
        }
        PumpPending();
    }

    // Opens by a real click and waits for the combo window to turn up. A failed wait is recorded
    // but does not stop the test, so the result can be null and callers assert it before use.
    CXCombo* Open(int row)
    {
        Click(listHwnd(), CellPoint(row, 3));
        EXPECT_TRUE(WAIT_FOR(FindCombo() != nullptr));
        return list.GetCombo();
    }
    // Until the list has ended the drop-down (its 50 ms timer).
    ::testing::AssertionResult Ended() { return WAIT_FOR(!list.GetCombo() && !FindCombo()); }
    static std::vector<std::wstring> Choices(const CXCombo& combo)
    {
        std::vector<std::wstring> result;
        for (int i = 0; i < combo.GetCount(); ++i)
            result.push_back(combo.GetLBText(i));
        return result;
    }
};

TEST_F(Combos, AClickOpensTheChoicesOverTheCellOnTheCellsChoice)
{
    CXCombo* combo = Open(2);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->hwnd(), FindCombo());
    EXPECT_EQ(CXCombo::LiveCount(), 1);
    EXPECT_EQ(Choices(*combo), typeNames);
    EXPECT_EQ(combo->GetDropDownHeight(), 5);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->GetShownText(), L"Playlist");
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(GetFocus(), combo->hwnd());
    // A child of the list: choosing leaves the activation with the list's window.
    EXPECT_EQ(GetWindowLongW(combo->hwnd(), GWL_STYLE) & (WS_CHILD | WS_POPUP | CBS_DROPDOWNLIST),
              static_cast<LONG>(WS_CHILD | CBS_DROPDOWNLIST));
    EXPECT_EQ(GetParent(combo->hwnd()), listHwnd());
    EXPECT_EQ(GetActiveWindow(), parent.hwnd());

    RECT cell{}, rc{};
    list.GetSubItemRect(2, 3, LVIR_BOUNDS, cell);
    // The cell rectangle is in the list's client coordinates and GetWindowRect answers in screen
    // ones. A RECT is mapped as two points, its top left and bottom right corners.
    MapWindowPoints(listHwnd(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
    GetWindowRect(combo->hwnd(), &rc);
    EXPECT_EQ(rc.left, cell.left + 1);
    EXPECT_EQ(rc.top, cell.top - 1);
    EXPECT_EQ(rc.right, cell.right);
    EXPECT_EQ(rc.bottom, cell.bottom);
    EXPECT_TRUE(parent.messages.empty());
}

// Each case opens row 1 on Audio, index 1, so one Down moves to Playlist, index 2. Enter and a
// loss of focus keep that choice, while Escape and a click on the list's empty area drop it and
// leave Audio.
TEST_F(Combos, EndingTheChoice)
{
    struct Case {
        const char* name;
        std::function<void(Combos&, CXCombo&)> act;
        const wchar_t* cell;
        bool reported;
    };
    const Case cases[] = {
        {"Enter keeps the choice", [](Combos& t, CXCombo& c) { t.Key(c.hwnd(), VK_RETURN); }, L"Audio", true},
        {"Down then Enter",
         [](Combos& t, CXCombo& c) {
             t.Key(c.hwnd(), VK_DOWN);
             t.Key(c.hwnd(), VK_RETURN);
         },
         L"Playlist", true},
        {"Down then Escape",
         [](Combos& t, CXCombo& c) {
             t.Key(c.hwnd(), VK_DOWN);
             t.Key(c.hwnd(), VK_ESCAPE);
         },
         L"Audio", false},
        {"Down then the focus goes elsewhere",
         [](Combos& t, CXCombo& c) {
             t.Key(c.hwnd(), VK_DOWN);
             SetForegroundWindow(t.parent.hwnd());
             SetFocus(t.other);
         },
         L"Playlist", true},
        {"Down then a click beside the rows",
         [](Combos& t, CXCombo& c) {
             t.Key(c.hwnd(), VK_DOWN);
             RECT client;
             GetClientRect(t.listHwnd(), &client);
             t.Click(t.listHwnd(), POINT{client.right / 2, client.bottom - 10});
         },
         L"Audio", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left Playlist in the cell, and later openings start from the
        // cell's text, so it is put back first.
        list.SetItemText(1, 3, L"Audio");
        CXCombo* combo = Open(1);
        ASSERT_TRUE(combo);
        ClearMessages();
        c.act(*this, *combo);
        EXPECT_TRUE(Ended());
        EXPECT_EQ(list.GetItemText(1, 3), c.cell);
        // The count constructor gives one expected message for a commit and an empty vector for a
        // cancel, so a single comparison covers both.
        const std::vector<SentMessage> reported(c.reported ? 1 : 0, SentMessage{WM_XLISTCTRL_COMBO_SELECTION, 1, 3});
        EXPECT_EQ(parent.messages, reported);
        // The list letting go of the combo and the object being freed are separate moments, so the
        // count gets its own wait before the next case opens another.
        EXPECT_TRUE(WAIT_FOR(CXCombo::LiveCount() == 0));
    }
}

TEST_F(Combos, AChoiceTakenWithTheMouse)
{
    CXCombo* combo = Open(1);
    ASSERT_TRUE(combo);
    ClearMessages();
    RECT face;
    GetClientRect(combo->hwnd(), &face);
    // Five pixels in from the right edge, at half height, is where the click makes the list of
    // choices drop.
    Click(combo->hwnd(), POINT{face.right - 5, face.bottom / 2});
    ASSERT_TRUE(WAIT_FOR(combo->IsDropped()));
    DropListCore* lines = combo->GetDropWnd()->List();
    ASSERT_TRUE(lines);
    RECT line{};
    lines->Send(LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&line));
    Click(lines->hwnd(), POINT{(line.left + line.right) / 2, (line.top + line.bottom) / 2});
    EXPECT_TRUE(Ended());
    EXPECT_EQ(list.GetItemText(1, 3), L"Flash");
    EXPECT_EQ(parent.messages, (std::vector<SentMessage>{{WM_XLISTCTRL_COMBO_SELECTION, 1, 3}}));
}

TEST_F(Combos, TheFirstOpeningStartsOnTheInitialIndex)
{
    std::vector<std::wstring> gappy{L"", L"A", L"B"};
    struct Case {
        const char* name;
        std::vector<std::wstring>* choices;
        int initial;
        const wchar_t* cellBefore;
        std::vector<std::wstring> offered;
        int selected;
        const wchar_t* cellWhenOpen;
    };
    const Case cases[] = {
        {"initial index", &typeNames, 3, L"Flash", typeNames, 3, L"Flash"},
        // The index counts the array, the drop-down leaves the empty text out.
        {"empty choices", &gappy, 1, L"A", {L"A", L"B"}, 1, L"B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the choices again makes the initial index count once more, although the case
        // before has already opened this cell. In the second case index 1 means A in the array,
        // but B among the offered A and B, so opening changes the cell from A to B. Matching by
        // text would have selected 0.
        ASSERT_TRUE(list.SetComboBox(1, 3, CellCombo::On, c.choices, 5, c.initial));
        EXPECT_EQ(list.GetItemText(1, 3), c.cellBefore);
        list.StartComboEdit(1, 3);
        ASSERT_TRUE(list.GetCombo());
        EXPECT_EQ(Choices(*list.GetCombo()), c.offered);
        EXPECT_EQ(list.GetCombo()->GetCurSel(), c.selected);
        EXPECT_EQ(list.GetItemText(1, 3), c.cellWhenOpen);
        list.Send(WM_XCOMBOLIST_VK_ESCAPE);
        EXPECT_TRUE(Ended());
        // A cancel does not undo the text that opening itself wrote: the second case stays on B.
        EXPECT_EQ(list.GetItemText(1, 3), c.cellWhenOpen);
    }
}

TEST_F(Combos, LaterOpeningsStartOnTheCellsText)
{
    struct Case {
        const wchar_t* cell;
        int selected;
        const wchar_t* shown;
        const wchar_t* cellWhenOpen;
    };
    const Case cases[] = {
        {L"Audio", 1, L"Audio", L"Audio"},
        {L"", 0, L"Video", L"Video"},      // an empty cell gets the first choice
        {L"Nope", 0, L"Video", L"Nope"},   // no match: the first choice, the cell stays
        {L"audio", 0, L"Video", L"audio"}, // letter case matters
    };
    list.StartComboEdit(2, 3); // uses the initial index up
    list.Send(WM_XCOMBOLIST_VK_ESCAPE);
    ASSERT_TRUE(Ended());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell text '" << c.cell << "'");
        list.SetItemText(2, 3, c.cell);
        list.StartComboEdit(2, 3);
        ASSERT_TRUE(list.GetCombo());
        EXPECT_EQ(list.GetCombo()->GetCurSel(), c.selected);
        EXPECT_EQ(list.GetCombo()->GetShownText(), c.shown);
        EXPECT_EQ(list.GetItemText(2, 3), c.cellWhenOpen);
        list.Send(WM_XCOMBOLIST_VK_ESCAPE);
        EXPECT_TRUE(Ended());
    }
    // Nothing was cleared during this test, so this covers all the openings and cancels above,
    // including the one that filled the empty cell with Video.
    EXPECT_TRUE(parent.messages.empty());
}

TEST_F(Combos, ACommitReportsEvenAnUnchangedChoice)
{
    list.StartComboEdit(1, 3);
    list.Send(WM_XCOMBOLIST_COMPLETE);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(list.GetItemText(1, 3), L"Audio");
    EXPECT_EQ(parent.messages, (std::vector<SentMessage>{{WM_XLISTCTRL_COMBO_SELECTION, 1, 3}}));
}

// The commit stands between two cancels, so it must win whether a cancel comes before or after it.
// No messages are pumped in between, so the three requests are in before the timer can end the
// drop-down.
TEST_F(Combos, ACancelAndACommitTogetherCommit)
{
    // As a loss of focus to another window reports them.
    list.StartComboEdit(1, 3);
    list.GetCombo()->SetCurSel(4);
    list.Send(WM_XCOMBOLIST_VK_ESCAPE);
    list.Send(WM_XCOMBOLIST_COMPLETE);
    list.Send(WM_XCOMBOLIST_VK_ESCAPE);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(list.GetItemText(1, 3), L"DirectShow");
    EXPECT_EQ(parent.messages, (std::vector<SentMessage>{{WM_XLISTCTRL_COMBO_SELECTION, 1, 3}}));
}

// Opening row 2 settles row 1 at once, without waiting for its timer: a commit already asked for
// is carried out with index 4, DirectShow, and anything else counts as a cancel.
TEST_F(Combos, ANewDropDownEndsTheOneStillOpen)
{
    struct Case {
        const char* name;
        UINT pending; // what the first one asked for last; 0 for nothing
        const wchar_t* firstCell;
        size_t reports;
    };
    const Case cases[] = {
        {"nothing asked: cancelled", 0, L"Audio", 0},
        {"cancel asked", WM_XCOMBOLIST_VK_ESCAPE, L"Audio", 0},
        {"commit asked", WM_XCOMBOLIST_COMPLETE, L"DirectShow", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.SetItemText(1, 3, L"Audio");
        list.StartComboEdit(1, 3);
        CXCombo* first = list.GetCombo();
        first->SetCurSel(4);
        ClearMessages();
        if (c.pending)
            list.Send(c.pending);
        list.StartComboEdit(2, 3);
        // Only the address is compared; the first combo is on its way out and must not be used
        // from here on.
        EXPECT_NE(list.GetCombo(), first);
        EXPECT_EQ(list.GetItemText(1, 3), c.firstCell);
        EXPECT_EQ(parent.messages.size(), c.reports);
        EXPECT_TRUE(WAIT_FOR(CXCombo::LiveCount() == 1));
        PumpPastTimers(testsupport::kControlTimerMs); // no timer of the first one may end the second
        EXPECT_TRUE(list.GetCombo());
        list.Send(WM_XCOMBOLIST_VK_ESCAPE);
        EXPECT_TRUE(Ended());
    }
}

TEST_F(Combos, NarrowColumnsAndRowsWithoutTheFlagOpenNothing)
{
    list.StartComboEdit(0, 3); // a built-in row: no combo flag, but the list opens what it is asked
    EXPECT_TRUE(list.GetCombo());
    list.Send(WM_XCOMBOLIST_VK_ESCAPE);
    EXPECT_TRUE(Ended());
    Click(listHwnd(), CellPoint(0, 3));
    // A click opens with a delay, so the absence of a combo proves something only after the timers
    // have had time to run.
    PumpPastTimers(testsupport::kControlTimerMs);
    EXPECT_FALSE(FindCombo());

    list.Send(LVM_SETCOLUMNWIDTH, 3, 4);
    list.StartComboEdit(1, 3);
    EXPECT_FALSE(list.GetCombo());
}

TEST_F(Combos, ADropDownOpenWhenTheListGoesIsFreed)
{
    ASSERT_TRUE(Open(1));
    // Destroying the parent takes the list and the combo, its child, down with it, with no commit
    // or cancel asked for beforehand.
    DestroyWindow(parent.hwnd());
    PumpPastTimers(testsupport::kControlTimerMs);
    EXPECT_EQ(CXCombo::LiveCount(), 0);
    EXPECT_FALSE(FindCombo());
}

// Here the combo is a popup owned by the test's parent window, with no list in between to act on
// its messages, so their order can be seen. It also stays open after reporting, which lets the
// same combo be used again for Enter.
TEST_F(Combos, LeavingTheComboReportsCancelThenCommit)
{
    // The parent as the combo's owner sees its own reports.
    CXCombo combo(parent.hwnd());
    RECT rc{100, 400, 220, 420};
    ASSERT_TRUE(combo.CreateEx(WS_EX_CONTROLPARENT, L"SuperComboBox", L"", WS_POPUP | WS_VISIBLE | CBS_DROPDOWNLIST,
                               rc, parent.hwnd(), 0));
    for (const std::wstring& name : typeNames)
        combo.AddString(name);
    combo.SetCurSel(0);
    SetFocus(combo.hwnd());
    ASSERT_EQ(GetFocus(), combo.hwnd());
    ClearMessages();
    SetForegroundWindow(parent.hwnd());
    SetFocus(other);
    PumpPending();
    EXPECT_EQ(parent.messages,
              (std::vector<SentMessage>{{WM_XCOMBOLIST_VK_ESCAPE, 0, 0}, {WM_XCOMBOLIST_COMPLETE, 0, 0}}));

    ClearMessages();
    SetFocus(combo.hwnd());
    Key(combo.hwnd(), VK_RETURN);
    EXPECT_EQ(parent.messages, (std::vector<SentMessage>{{WM_XCOMBOLIST_COMPLETE, 0, 0}}));
    combo.DestroyWindow();
}
