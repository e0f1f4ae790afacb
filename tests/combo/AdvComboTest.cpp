// The in-cell combo ("SuperComboBox") as the list creates it: a pop-up owned
// by a window with a font, whose hooks are recorded with the notifications.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ComboTestSupport.h"
#include "listctrl/AdvComboBox.h"
#include "base/Strings.h"
#include "combo/DropCore.h"

using namespace combotest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using brellin::ToUtf8;
using testsupport::TypeText;

namespace {

// Drives the in-cell combo as a real window with mouse, keyboard and focus input, then reads the
// result from the combo, its drop-down list and the shared Log(). RecordingCombo writes its two
// hooks into the same log as the notifications, which lets a test check their order against each
// other. The fixture opens a fresh owner and combo for each test and empties the log once the
// combo has the focus. Entries pile up until the next clear, so an expected list covers everything
// since then.
class RecordingCombo : public CAdvComboBox {
public:
    using CAdvComboBox::CAdvComboBox;

protected:
    void OnEscape() override { Log().push_back("OnEscape"); }
    void OnComplete() override { Log().push_back("OnComplete"); }
};

class InCellComboTest : public ::testing::Test {
protected:
    void SetUp() override { Open({300, 200}); }

    // The point is the combo's top left corner on the screen: {300, 200} gives a combo from 300 to
    // 420 across and 200 to 221 down. A test may call this again to start over in another place.
    void Open(POINT at)
    {
        // SetUp has already opened a pair of windows, so a second call must first remove them.
        Close();
        owner = CreateParent({at.x - 50, at.y - 50, at.x + 300, at.y + 60});
        combo = std::make_unique<RecordingCombo>(owner);
        const RECT rc{at.x, at.y, at.x + 120, at.y + 21};
        ASSERT_TRUE(combo->CreateEx(0, CAdvComboBox::kClassName, L"", WS_POPUP | WS_VISIBLE | CBS_DROPDOWNLIST, rc,
                                    owner, 0));
        // Taking the focus is itself logged as SETFOCUS, so this and the pumping come before the
        // log is cleared.
        SetFocus(combo->hwnd());
        Pump();
        Log().clear();
    }

    // The combo goes before its owner, because Windows destroys owned pop-ups together with their
    // owner. The checks allow a call when nothing, or just the owner, was created.
    void Close()
    {
        if (combo && combo->hwnd())
            combo->DestroyWindow();
        combo.reset();
        if (owner)
            DestroyWindow(owner);
        owner = nullptr;
        Pump();
    }

    void TearDown() override
    {
        // A test that stopped in the middle of a drag would otherwise leave the button down for
        // the next one.
        MouseUp();
        Close();
    }

    void FillNumbered(int count)
    {
        for (int i = 0; i < count; ++i)
            combo->AddString(L"entry " + std::to_wstring(i));
    }

    void OpenWithClick()
    {
        Click(CenterOf(combo->hwnd()));
        ASSERT_TRUE(combo->IsDropped());
    }

    // The cast is unchecked and relies on the drop-down being a DropWndCore. The helpers below go
    // through it, and the tests use them after the list has been opened.
    DropWndCore* Drop() const { return static_cast<DropWndCore*>(combo->GetDropWnd()); }
    HWND List() const { return Drop()->List()->hwnd(); }
    RECT DropRect() const
    {
        RECT rc{};
        GetWindowRect(Drop()->hwnd(), &rc);
        return rc;
    }
    int RowHeight() const { return static_cast<int>(SendMessageW(List(), LB_GETITEMHEIGHT, 0, 0)); }
    // The middle of a row, counted from the top of the list window; with rows 16 high, row 2 is at
    // y = 40. It matches the item index as long as the list is not scrolled.
    POINT RowPoint(int row) const { return ScreenPoint(List(), {10, row * RowHeight() + RowHeight() / 2}); }
    // The text Windows holds for the combo, which follows the highlighted line while the list is
    // open, even though the stored choice does not.
    std::wstring WindowText() const
    {
        wchar_t buffer[64] = {};
        GetWindowTextW(combo->hwnd(), buffer, 64);
        return buffer;
    }

    HWND owner = nullptr;
    std::unique_ptr<RecordingCombo> combo;
};

// ---- items ---------------------------------------------------------------------

TEST_F(InCellComboTest, ItemsAndLookups)
{
    EXPECT_EQ(combo->AddString(L"Video"), 0);
    EXPECT_EQ(combo->AddString(L"video"), 1);
    EXPECT_EQ(combo->AddString(L"Audio"), 2);
    // Equal texts are accepted, and items keep the order in which they were added.
    EXPECT_EQ(combo->AddString(L"Video"), 3);
    EXPECT_NE(dynamic_cast<const AdvComboItem*>(combo->Items()[0].get()), nullptr);

    EXPECT_EQ(combo->FindStringExact(-1, L"video"), 1); // case matters
    // The search begins after the given index, so from 1 it skips item 0 and finds item 3. A start
    // beyond the last item finds nothing and does not wrap round.
    EXPECT_EQ(combo->FindStringExact(1, L"Video"), 3);
    EXPECT_EQ(combo->FindStringExact(5, L"Video"), -1);
    EXPECT_EQ(combo->GetLBText(7), L"");
    std::wstring text;
    combo->GetLBText(2, text);
    EXPECT_EQ(text, L"Audio");

    EXPECT_EQ(combo->SetCurSel(3), 3);
    EXPECT_EQ(combo->GetCurSel(), 0); // the first item equal to what is shown
    // Index 4 is past the four items and leaves the shown text alone, while -1 clears it. Both
    // return -1, so the result does not tell them apart.
    EXPECT_EQ(combo->SetCurSel(4), -1);
    EXPECT_EQ(combo->GetShownText(), L"Video");
    EXPECT_EQ(combo->SetCurSel(-1), -1);
    EXPECT_EQ(combo->GetShownText(), L"");
    combo->SetDropDownHeight(5);
    EXPECT_EQ(combo->GetDropDownHeight(), 5);
}

TEST_F(InCellComboTest, AnIndexSetBeforeTheItemsIsKeptAndResetWhenItOpens)
{
    // The call reports failure but still stores the 4. Opening with three items finds it out of
    // range and falls back to 0.
    EXPECT_EQ(combo->SetCurSel(4), -1);
    EXPECT_EQ(combo->GetStoredSel(), 4);
    FillNumbered(3);
    OpenWithClick();
    EXPECT_EQ(combo->GetStoredSel(), 0);
    EXPECT_EQ(SendMessageW(List(), LB_GETCURSEL, 0, 0), 0);
}

TEST_F(InCellComboTest, FontAndNotificationsComeFromTheGivenParent)
{
    LOGFONTW a{}, b{};
    GetObjectW(ParentFont(), sizeof(a), &a);
    ASSERT_NE(combo->GetFont(), nullptr);
    GetObjectW(combo->GetFont(), sizeof(b), &b);
    // Height and face name are compared, not handles, so the combo may use a font object of its
    // own.
    EXPECT_EQ(a.lfHeight, b.lfHeight);
    EXPECT_STREQ(a.lfFaceName, b.lfFaceName);
    SetFocus(owner);
    SetFocus(combo->hwnd());
    // Losing the focus to the owner counts as giving up, hence OnEscape; getting it back is an
    // ordinary SETFOCUS.
    EXPECT_THAT(Log(), ElementsAre("OnEscape", "SETFOCUS"));
}

// ---- choosing and closing ------------------------------------------------------

TEST_F(InCellComboTest, MouseChoiceNotifiesThenCompletes)
{
    combo->AddString(L"Video");
    combo->AddString(L"Audio");
    combo->AddString(L"Flash");
    combo->SetCurSel(0);
    UpdateWindow(combo->hwnd());
    SaveScreenshot({200, 100, 700, 400}, L"incell-closed");
    OpenWithClick();
    MouseMove(RowPoint(2));
    SaveScreenshot({200, 100, 700, 400}, L"incell-dropped");
    MouseDown();
    MouseUp();
    // OnComplete may arrive only with later messages, so the test waits for it before comparing
    // the whole log.
    EXPECT_TRUE(WaitFor([&] { return !Log().empty() && Log().back() == "OnComplete"; }, "the choice to complete"));
    // The list is closed before SELCHANGE is sent, and OnComplete is last, when the new choice is
    // in place.
    EXPECT_THAT(Log(), ElementsAre("DROPDOWN", "SELENDOK", "CLOSEUP", "SELCHANGE", "OnComplete"));
    EXPECT_EQ(combo->GetShownText(), L"Flash");
    EXPECT_EQ(WindowText(), L"Flash");
    EXPECT_TRUE(combo->HasClosedDropDown());
}

TEST_F(InCellComboTest, EscapeClosesAnOpenDropDownWithoutHooks)
{
    FillNumbered(3);
    PressKey(combo->hwnd(), VK_F4);
    ASSERT_TRUE(combo->IsDropped());
    // Taken while the list is open, to compare with the rectangle the combo remembers after
    // closing.
    const RECT open = DropRect();
    // The open list uses up the whole key press. If its character still reached the closed combo,
    // OnEscape would be in the log too.
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_ESCAPE));
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_THAT(Log(), ElementsAre("DROPDOWN", "SELENDCANCEL", "CLOSEUP"));
    EXPECT_TRUE(EqualRect(&combo->GetLastDropRect(), &open));
}

TEST_F(InCellComboTest, EscapeWhileClosedCallsOnEscapeFromTheKeyAndFromTheCharacter)
{
    FillNumbered(3);
    EXPECT_FALSE(PressKey(combo->hwnd(), VK_ESCAPE));
    // One key press gives two calls, one for the key and one for its character, so an OnEscape
    // handler has to bear being called twice.
    EXPECT_THAT(Log(), ElementsAre("OnEscape", "OnEscape"));
}

TEST_F(InCellComboTest, EnterTakesTheHighlightedLineOrCompletesWhileClosed)
{
    FillNumbered(3);
    EXPECT_FALSE(PressKey(combo->hwnd(), VK_RETURN)); // closed: the character completes
    EXPECT_THAT(Log(), ElementsAre("OnComplete"));
    Log().clear();

    PressKey(combo->hwnd(), VK_F4);
    PressKey(combo->hwnd(), VK_DOWN);
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_RETURN));
    EXPECT_THAT(Log(), ElementsAre("DROPDOWN", "SELENDOK", "CLOSEUP", "SELCHANGE", "OnComplete"));
    EXPECT_EQ(combo->GetShownText(), L"entry 0");
}

TEST_F(InCellComboTest, EnterWithoutAHighlightedLineJustCloses)
{
    FillNumbered(3);
    PressKey(combo->hwnd(), VK_F4);
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_RETURN));
    EXPECT_FALSE(combo->IsDropped());
    // With no line to take, Enter ends as a cancel: no SELCHANGE and no OnComplete, unlike the
    // test above.
    EXPECT_THAT(Log(), ElementsAre("DROPDOWN", "SELENDCANCEL", "CLOSEUP"));
}

TEST_F(InCellComboTest, FocusMovingIntoItsOwnDropDownIsNotALoss)
{
    FillNumbered(3);
    OpenWithClick();
    SetFocus(List());
    Pump();
    EXPECT_THAT(Log(), ElementsAre("DROPDOWN"));
    SetFocus(owner);
    Pump();
    // When the focus really leaves, OnEscape is logged without a SELENDCANCEL or CLOSEUP before
    // it.
    EXPECT_THAT(Log(), ElementsAre("DROPDOWN", "OnEscape"));
}

// ---- moving the choice ---------------------------------------------------------

TEST_F(InCellComboTest, PageKeysMoveTenItemsWhileClosed)
{
    // The last index is 24, so 20 + 10 stops there; going back gives 14, 4 and then 0 instead of
    // -6.
    FillNumbered(25);
    struct Step {
        UINT key;
        int expected;
    } steps[] = {{VK_NEXT, 10}, {VK_NEXT, 20}, {VK_NEXT, 24}, {VK_NEXT, 24}, {VK_PRIOR, 14},
                 {VK_PRIOR, 4}, {VK_PRIOR, 0}, {VK_DOWN, 1},  {VK_UP, 0},     {VK_UP, 0}};
    combo->SetCurSel(0);
    for (const Step& s : steps) {
        EXPECT_TRUE(PressKey(combo->hwnd(), s.key));
        EXPECT_EQ(combo->GetStoredSel(), s.expected) << "key " << s.key;
    }
    combo->SetCurSel(-1); // no selection counts as the first item
    PressKey(combo->hwnd(), VK_NEXT);
    EXPECT_EQ(combo->GetStoredSel(), 10);
}

TEST_F(InCellComboTest, PageKeysMoveByVisibleLinesWhileOpen)
{
    FillNumbered(30);
    combo->SetDropDownHeight(8);
    combo->SetCurSel(0);
    PressKey(combo->hwnd(), VK_F4);
    ASSERT_EQ(Drop()->List()->VisibleRows(), 8);
    struct Step {
        UINT key;
        int line;
    } steps[] = {
        {VK_NEXT, 7},   // the last fully visible line
        {VK_NEXT, 14},  // already there: top + 2 * visible - 2
        {VK_PRIOR, 7},  // the top visible line
        {VK_PRIOR, 0},  // already the top line: top + 1 - visible, at least 0
        {VK_PRIOR, 0},  // line 0: nothing happens
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(PressKey(combo->hwnd(), s.key));
        EXPECT_EQ(SendMessageW(List(), LB_GETCURSEL, 0, 0), s.line) << "key " << s.key;
        EXPECT_EQ(WindowText(), L"entry " + std::to_wstring(s.line));
    }
    EXPECT_EQ(combo->GetStoredSel(), 0); // only the list moved
    EXPECT_THAT(Log(), ElementsAre("DROPDOWN"));
}

// A typed letter chooses the next entry that starts with it, whatever the
// case, wrapping round: while closed the choice, while open the highlighted line.
TEST_F(InCellComboTest, ALetterChoosesTheNextEntryStartingWithIt)
{
    for (const wchar_t* text : {L"Alpha", L"beta", L"apple", L"Bravo", L"7 up"})
        combo->AddString(text);
    combo->SetCurSel(0);
    struct Step {
        const wchar_t* typed;
        int entry;
    } const closed[] = {{L"a", 2}, {L"A", 0}, {L"b", 1}, {L"B", 3}, {L"b", 1}, {L"z", 1}, {L"7", 4}, {L"7", 4}};
    // From Alpha, "a" finds apple at 2, and "A" wraps round to 0. "z" matches nothing and leaves
    // the choice at 1; the second "7" finds just the entry already chosen.
    for (const Step& s : closed) {
        TypeText(s.typed);
        Pump();
        EXPECT_EQ(combo->GetStoredSel(), s.entry) << ToUtf8(s.typed);
        EXPECT_EQ(combo->GetShownText(), combo->GetLBText(s.entry)) << ToUtf8(s.typed);
    }
    // Eight letters give six pairs: "z" and the repeated "7" change nothing and so notify nobody.
    EXPECT_THAT(Log(), ElementsAre("SELENDOK", "SELCHANGE", "SELENDOK", "SELCHANGE", "SELENDOK", "SELCHANGE",
                                   "SELENDOK", "SELCHANGE", "SELENDOK", "SELCHANGE", "SELENDOK", "SELCHANGE"));

    PressKey(combo->hwnd(), VK_F4);
    ASSERT_TRUE(combo->IsDropped());
    Log().clear();
    const Step open[] = {{L"B", 1}, {L"b", 3}, {L"A", 0}, {L"q", 0}}; // from "7 up"
    for (const Step& s : open) {
        TypeText(s.typed);
        Pump();
        EXPECT_EQ(SendMessageW(List(), LB_GETCURSEL, 0, 0), s.entry) << ToUtf8(s.typed);
    }
    EXPECT_EQ(combo->GetStoredSel(), 4); // only the line moved
    EXPECT_THAT(Log(), IsEmpty());
}

// ---- size and placement --------------------------------------------------------

TEST_F(InCellComboTest, FiveItemsCappedAtFiveNeedNoScrolling)
{
    FillNumbered(5);
    combo->SetDropDownHeight(5);
    OpenWithClick();
    const RECT drop = DropRect();
    // Exactly five full rows and two more pixels, so no line is cut off.
    EXPECT_EQ(drop.bottom - drop.top, 5 * RowHeight() + 2);
    EXPECT_EQ(Drop()->List()->VisibleRows(), 5);
    RECT comboRect{};
    GetWindowRect(combo->hwnd(), &comboRect);
    EXPECT_EQ(drop.top, comboRect.bottom);
    EXPECT_EQ(drop.right - drop.left, comboRect.right - comboRect.left); // short texts: the combo's width
}

TEST_F(InCellComboTest, OpensAboveNearTheBottomOfTheScreen)
{
    // Leaves 19 pixels below the 21 high combo, too few for five lines. The items are added
    // afterwards because Open makes a new, empty combo.
    Open({300, GetSystemMetrics(SM_CYSCREEN) - 40});
    FillNumbered(5);
    combo->SetDropDownHeight(5);
    OpenWithClick();
    RECT comboRect{};
    GetWindowRect(combo->hwnd(), &comboRect);
    const RECT drop = DropRect();
    EXPECT_EQ(drop.bottom, comboRect.top);
    EXPECT_EQ(drop.bottom - drop.top, 5 * RowHeight() + 2);
}

TEST_F(InCellComboTest, ResizingStaysWithinTheFirstSizePlusAHundred)
{
    FillNumbered(8);
    OpenWithClick();
    const RECT first = DropRect();
    const RECT grip = Drop()->GripRect();
    // The grip is given relative to the drop-down, while the mouse needs screen coordinates.
    MouseMove(ScreenPoint(Drop()->hwnd(), {(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2}));
    MouseDown();
    MouseMove({first.right + 400, first.bottom + 300});
    RECT big = DropRect();
    // The drag asks for 400 more across and 300 more down, and each direction stops at 100. The
    // size is read with the button still down, so it must follow the mouse during the drag.
    EXPECT_EQ(big.right - big.left, first.right - first.left + 100);
    EXPECT_EQ(big.bottom - big.top, first.bottom - first.top + 100);
    MouseMove({first.left - 50, first.top - 50});
    RECT small = DropRect();
    // Dragging past the top left corner stops at the width of a vertical scroll bar, with one
    // pixel more in height.
    EXPECT_EQ(small.right - small.left, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(small.bottom - small.top, GetSystemMetrics(SM_CXVSCROLL) + 1);
    MouseUp();
    EXPECT_FALSE(Drop()->IsResizing());
}

TEST_F(InCellComboTest, TheDropDownHasADarkFrame)
{
    FillNumbered(3);
    OpenWithClick();
    const RECT drop = DropRect();
    EXPECT_EQ(WindowPixelAt(Drop()->hwnd(), 0, 0), GetSysColor(COLOR_3DDKSHADOW));
    // Pixels are counted from the window's own corner, so the last column is the width minus one.
    EXPECT_EQ(WindowPixelAt(Drop()->hwnd(), drop.right - drop.left - 1, 5), GetSysColor(COLOR_3DDKSHADOW));
}

} // namespace
