// The icon-set combo (control 1151) in a dialog made from an in-memory
// template, driven with real messages and mouse input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ComboTestSupport.h"
#include "DialogTemplate.h"
#include "iconset/AdvComboBoxMod.h"
#include "combo/DropCore.h"
#include "combo/ThemeLibrary.h"
#include "tests/support/GdiDeleteCheck_win.h"
#include "win/Dialog.h"

// The icon-set combo's id in the page (res/resource.h); any id would do.
constexpr int kIconSetComboId = 1151;

using namespace combotest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The edit field that takes the focus away from the combo when a test needs that. Its own
// notifications are kept out of the log, so the expected sequences name the combo's alone.
constexpr WORD kOtherControlId = 1000;

INT_PTR CALLBACK RecordingDialogProc(HWND, UINT msg, WPARAM wp, LPARAM lp)
{
    // A control's notification carries its window in lp, while menu and accelerator commands have
    // zero there. The notification code is the high word of wp and the control's id the low word.
    if (msg == WM_COMMAND && lp && LOWORD(wp) != kOtherControlId)
        Log().push_back(NotificationName(HIWORD(wp)));
    // TRUE for WM_INITDIALOG lets the dialog manager set the initial focus. FALSE for everything
    // else asks for the default handling.
    return msg == WM_INITDIALOG;
}

// The page's side of the dialog: its pre-translation is IsDialogMessage.
class HostDialog : public win::Dialog {
public:
    // Logs a key before IsDialogMessage can act on it, so an entry proves that the combo let the
    // key pass. The number is the virtual key: Enter gives "dialog saw key 13", Down gives 40.
    // WM_SYSKEYDOWN is included because Alt+Down arrives that way.
    bool PreTranslateMessage(MSG& msg) override
    {
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
            Log().push_back("dialog saw key " + std::to_string(msg.wParam));
        return Dialog::PreTranslateMessage(msg);
    }

protected:
    // Neither override calls the base class, so Enter or Escape leaves a trace in the log and the
    // dialog stays open for the checks that follow.
    void OnOK() override { Log().push_back("IDOK"); }
    void OnCancel() override { Log().push_back("IDCANCEL"); }
};

// The combo's window class must be registered before this call, which happens when a
// CAdvComboBoxMod is constructed; with an unknown class the dialog manager creates no dialog. The
// caller owns the returned modeless dialog and ends it with DestroyWindow.
HWND CreateComboDialog(WORD controlId, POINT at)
{
    DialogTemplate tpl({0, 0, 200, 100}, L"MS Shell Dlg", 8);
    // Another tab stop first, so that the dialog's focus does not start on the combo.
    tpl.AddControl(L"EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, {10, 40, 70, 52}, kOtherControlId);
    tpl.AddControl(CAdvComboBoxMod::kClassName, 0x50010003, {10, 10, 70, 22}, controlId);
    HWND dlg = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), tpl.get(), nullptr, RecordingDialogProc, 0);
    // The template's rectangles are in dialog units, whereas the tests place the window in screen
    // pixels, so it is moved after creation and keeps its size.
    SetWindowPos(dlg, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Input from SendInput goes through the system's queues, so the dialog has to be in front to
    // get it.
    SetForegroundWindow(dlg);
    Pump();
    return dlg;
}

// Gives each test a fresh dialog with an attached combo and an empty log. The combo object has to
// exist before the dialog and outlive its window; Open and Close keep that order.
class IconSetComboTest : public ::testing::Test {
protected:
    void SetUp() override { Open({200, 200}); }

    // SetUp has already opened a dialog at (200, 200). A placement test calls this again with
    // another position, and the first dialog is closed before the new one is made.
    void Open(POINT at)
    {
        Close();
        combo = std::make_unique<CAdvComboBoxMod>(); // registers the class before the dialog exists
        dlg = CreateComboDialog(kIconSetComboId, at);
        host.Attach(dlg);
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on with
        // what has been set up so far.
        ASSERT_TRUE(combo->Attach(GetDlgItem(dlg, kIconSetComboId)));
        // Keeps the focus off the combo, so that its first gain of the focus happens inside the
        // test and is logged as SETFOCUS.
        SetFocus(dlg);
        Pump();
        // Cleared last, after the queue has run, so that notifications from creating and attaching
        // do not show up in a test's expected sequence.
        Log().clear();
    }

    // The window goes first, while the combo object attached to it still exists to receive its
    // last messages. The check for null makes the call harmless before the first dialog and after
    // an earlier Close.
    void Close()
    {
        if (dlg) {
            DestroyWindow(dlg);
            dlg = nullptr;
        }
        combo.reset();
        Pump();
    }

    void TearDown() override
    {
        // The button state belongs to the system, not to the window. A test that stopped between
        // MouseDown and MouseUp would otherwise leave the button held for the next one.
        MouseUp();
        Close();
    }

    void Fill(std::initializer_list<const wchar_t*> texts)
    {
        for (const wchar_t* t : texts)
            combo->AddString(t);
    }

    void OpenWithClick()
    {
        Click(CenterOf(combo->hwnd()));
        ASSERT_TRUE(combo->IsDropped());
    }

    // Null while the drop-down is closed. List and Bar below have no such check and may be called
    // only while it is open.
    HWND Drop() const { return combo->GetDropWnd() ? combo->GetDropWnd()->hwnd() : nullptr; }
    HWND List() const { return combo->GetDropWnd()->List()->hwnd(); }
    HWND Bar() const { return combo->GetDropWnd()->ScrollBar()->hwnd(); }
    RECT DropRect() const
    {
        RECT rc{};
        GetWindowRect(Drop(), &rc);
        return rc;
    }
    RECT ComboRect() const
    {
        RECT rc{};
        GetWindowRect(combo->hwnd(), &rc);
        return rc;
    }
    int RowHeight() const { return static_cast<int>(SendMessageW(List(), LB_GETITEMHEIGHT, 0, 0)); }
    // The row is counted from the top of the visible rows, not from the first entry: with the list
    // scrolled to entry 5, row 0 is entry 5. The point is in the middle of the row's height; with
    // 16-pixel rows, row 2 gives y = 2 * 16 + 8 = 40.
    POINT RowPoint(int row) const { return ScreenPoint(List(), {10, row * RowHeight() + RowHeight() / 2}); }

    HostDialog host;
    std::unique_ptr<CAdvComboBoxMod> combo;
    HWND dlg = nullptr;
};

// ---- window class, attaching, font ------------------------------------------

// Every GDI object the combo, its drop-down list and scroll bar paint with is
// deselected before it is deleted, hot and dropped as well (drawn classic, as
// under Wine, they paint with stock and system objects only).
TEST_F(IconSetComboTest, PaintsDeleteOnlyObjectsThatAreNoLongerSelected)
{
    // Must exist before the first paint, since it can report only deletions made while it is
    // alive.
    testsupport::CheckedGdiDeletes check;
    Fill({L"micons.dll", L"micons2.dll", L"micons3.dll", L"micons4.dll", L"micons5.dll", L"micons6.dll",
          L"micons7.dll", L"micons8.dll", L"micons9.dll", L"micons10.dll"});
    combo->SetCurSel(1);
    RedrawWindow(combo->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    OpenWithClick();
    RedrawWindow(Drop(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    // A click on a row takes it and closes the drop-down, so the deletions made on closing are
    // checked as well.
    Click(CenterOf(List()));
    Pump();
    RedrawWindow(combo->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    // Comparing with an empty list instead of testing for emptiness makes a failure print the
    // faults themselves.
    EXPECT_EQ(check.Faults(), std::vector<std::string>{});
}

TEST_F(IconSetComboTest, ClassIsRegisteredForTheDialogManager)
{
    WNDCLASSW wc{};
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), L"AdvComboBoxCtrl", &wc));
    EXPECT_EQ(wc.style, 11u);
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(5));
    // The mask compares the upper sixteen style bits and the lowest four with the value in the
    // template; bits 4 to 15 are left out of the comparison.
    EXPECT_EQ(GetWindowLongW(combo->hwnd(), GWL_STYLE) & 0xFFFF000F, 0x50010003);
    EXPECT_EQ(GetDlgCtrlID(combo->hwnd()), 1151);
}

TEST_F(IconSetComboTest, AttachingCopiesTheDialogFont)
{
    auto dialogFont = reinterpret_cast<HFONT>(SendMessageW(dlg, WM_GETFONT, 0, 0));
    ASSERT_NE(dialogFont, nullptr);
    ASSERT_NE(combo->GetFont(), nullptr);
    // A different handle with the same height and face shows that the combo made its own font and
    // does not share the dialog's.
    EXPECT_NE(combo->GetFont(), dialogFont);
    LOGFONTW a{}, b{};
    GetObjectW(dialogFont, sizeof(a), &a);
    GetObjectW(combo->GetFont(), sizeof(b), &b);
    EXPECT_EQ(a.lfHeight, b.lfHeight);
    EXPECT_STREQ(a.lfFaceName, b.lfFaceName);
}

// Splitting at the line feeds drops the empty piece between "second" and "third" and the one after
// the last line feed, which leaves three entries.
TEST(IconSetComboStrings, EntriesComeFromTheStringWithTheControlsId)
{
    // The test's string table holds 1152 = "first\nsecond\n\nthird\n".
    CAdvComboBoxMod combo;
    // Comes after the combo's construction, which registers the class that the template names.
    HWND dlg = CreateComboDialog(1152, {200, 200});
    // Added before there is a window; attaching replaces the entries, so the count below is 3 and
    // not 4.
    combo.AddString(L"dropped on attach");
    ASSERT_TRUE(combo.Attach(GetDlgItem(dlg, 1152)));
    ASSERT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetLBText(0), L"first");
    EXPECT_EQ(combo.GetLBText(1), L"second");
    EXPECT_EQ(combo.GetLBText(2), L"third");
    DestroyWindow(dlg);
}

// ---- entries and lookups -------------------------------------------------------

TEST_F(IconSetComboTest, FindStringExactIsExactCaseSensitiveAndDoesNotWrap)
{
    // The search begins after the start index, and -1 begins at the first entry. From 1 it looks
    // at entries 2 and 3 and finds 3; from 3 nothing is left, so "miconsXP.dll" at index 1 is not
    // found. Starts beyond the last entry, such as 4 and 9, find nothing either.
    Fill({L"micons.dll", L"miconsXP.dll", L"MICONS.DLL", L"micons.dll"});
    struct Case {
        int start;
        const wchar_t* text;
        int expected;
    } cases[] = {
        {-1, L"micons.dll", 0}, {1, L"micons.dll", 3},  {-1, L"MICONS.DLL", 2}, {-1, L"micons", -1},
        {3, L"miconsXP.dll", -1}, {4, L"micons.dll", -1}, {9, L"micons.dll", -1}, {-1, L"", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(combo->FindStringExact(c.start, c.text), c.expected) << c.start << " " << c.text;
        // The window message has to give the same answer as the method, including for a start of
        // -1 passed through the unsigned WPARAM.
        EXPECT_EQ(combo->Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)),
                  c.expected);
    }
}

TEST_F(IconSetComboTest, SelectionFollowsTheShownTextNotTheStoredIndex)
{
    Fill({L"a", L"b", L"a"});
    // The stored index becomes 2, but GetCurSel looks for the shown text "a" and reports its first
    // match, 0. With equal texts the two can therefore differ.
    EXPECT_EQ(combo->SetCurSel(2), 2);
    EXPECT_EQ(combo->GetStoredSel(), 2);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(combo->Send(CB_GETCURSEL), 0);

    EXPECT_EQ(combo->SetCurSel(3), -1); // past the end: nothing changes
    EXPECT_EQ(combo->GetShownText(), L"a");
    // Clearing the selection returns -1 just like an index out of range, so the return value
    // cannot tell the two apart; the shown text can.
    EXPECT_EQ(combo->SetCurSel(-1), -1);
    EXPECT_EQ(combo->GetShownText(), L"");
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_THAT(Log(), IsEmpty()); // no notification for a programmatic selection
}

TEST_F(IconSetComboTest, SetCurSelOnAnEmptyListChangesNothing)
{
    // Index 0 is already past the end of an empty list.
    EXPECT_EQ(combo->SetCurSel(0), -1);
    EXPECT_EQ(combo->GetStoredSel(), -1);
}

TEST_F(IconSetComboTest, ComboMessagesAnswerLikeAComboBox)
{
    EXPECT_EQ(combo->Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"micons.dll")), 0);
    EXPECT_EQ(combo->Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"miconsXP.dll")), 1);
    EXPECT_EQ(combo->Send(CB_GETCOUNT), 2);
    wchar_t buffer[32] = {};
    // "miconsXP.dll" has 12 characters and the answer is 13, because the terminating null is
    // counted. A standard combo box leaves it out, so callers must not take this value for the
    // text's length.
    EXPECT_EQ(combo->Send(CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 13); // length + 1
    EXPECT_STREQ(buffer, L"miconsXP.dll");
    // Counts the terminating null too: 10 characters in "micons.dll" give 11.
    EXPECT_EQ(combo->Send(CB_GETLBTEXTLEN, 0), 11);
    EXPECT_EQ(combo->Send(CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer)), CB_ERR);
    EXPECT_EQ(combo->Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(-1)), CB_ERR);
    // Exact match only: a prefix selects nothing.
    EXPECT_EQ(combo->Send(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"micons")), CB_ERR);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->Send(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"miconsXP.dll")), 1);
    EXPECT_EQ(combo->Send(CB_SETCURSEL, 0), 0);
    EXPECT_EQ(combo->Send(CB_GETCURSEL), 0);
    EXPECT_EQ(combo->Send(CB_GETTOPINDEX), -1); // closed
    EXPECT_EQ(combo->Send(CB_SETTOPINDEX, 1), -1);
    // Emptying the list also clears the shown text and the stored index, so no selection outlives
    // its entry.
    EXPECT_EQ(combo->Send(CB_RESETCONTENT), 0);
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(combo->GetShownText(), L"");
    EXPECT_EQ(combo->GetStoredSel(), -1);
}

TEST_F(IconSetComboTest, DataExchangeLoadsTheTextOnlyUntilAnEntryIsSelected)
{
    Fill({L"micons.dll", L"miconsXP.dll"});
    // The flag is the direction: false carries the page's value into the control, true reads the
    // control back into the value.
    win::DataExchange load{host, false}, save{host, true};
    std::wstring value = L"from the page";
    // With no entry selected, the loaded text is shown although it is not among the entries, and
    // saving returns it unchanged.
    DDX_AdvComboText(load, kIconSetComboId, value);
    UpdateWindow(combo->hwnd());
    DDX_AdvComboText(save, kIconSetComboId, value);
    EXPECT_EQ(value, L"from the page");

    combo->SetCurSel(1);
    value = L"ignored";
    // An entry is selected now, so this load has no effect and the save below returns the entry's
    // text instead of "ignored".
    DDX_AdvComboText(load, kIconSetComboId, value);
    // UpdateWindow paints only when something is invalid, so this forces a paint between the load
    // and the save.
    InvalidateRect(combo->hwnd(), nullptr, FALSE);
    UpdateWindow(combo->hwnd());
    DDX_AdvComboText(save, kIconSetComboId, value);
    EXPECT_EQ(value, L"miconsXP.dll");
}

// ---- opening and choosing ------------------------------------------------------

TEST_F(IconSetComboTest, ChoosingWithTheMouseNotifiesInOrder)
{
    Fill({L"micons.dll", L"miconsXP.dll", L"miconsVista.dll"});
    combo->SetCurSel(0);
    UpdateWindow(combo->hwnd());
    SaveScreenshot({150, 150, 600, 400}, L"iconset-closed");
    OpenWithClick();
    EXPECT_EQ(GetCapture(), Drop());
    EXPECT_TRUE(GetWindowLongW(Drop(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLongW(Drop(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetDlgCtrlID(Drop()), 6);
    EXPECT_EQ(SendMessageW(List(), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(List(), LB_GETCURSEL, 0, 0), 0);

    // Moving over a row is enough to highlight it; the press and release that follow take it.
    MouseMove(RowPoint(2));
    EXPECT_EQ(GetCapture(), List()); // the pop-up handed the capture to the list
    EXPECT_EQ(SendMessageW(List(), LB_GETCURSEL, 0, 0), 2);
    SaveScreenshot({150, 150, 600, 400}, L"iconset-dropped");
    MouseDown();
    MouseUp();
    EXPECT_TRUE(WaitFor([&] { return !combo->IsDropped(); }, "the drop-down to close"));

    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetDropWnd(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(combo->GetShownText(), L"miconsVista.dll");
    EXPECT_EQ(combo->GetCurSel(), 2);
    // SETFOCUS is first because the opening click also gives the combo the focus. SELCHANGE comes
    // after CLOSEUP, so a handler for it finds the drop-down already closed. The SetCurSel above
    // left no entry.
    EXPECT_THAT(Log(), ElementsAre("SETFOCUS", "DROPDOWN", "SELENDOK", "CLOSEUP", "SELCHANGE"));
    EXPECT_EQ(GetFocus(), combo->hwnd());
}

TEST_F(IconSetComboTest, ChoosingTheSecondOfTwoEqualTextsSelectsTheFirst)
{
    Fill({L"same", L"other", L"same"});
    OpenWithClick();
    MouseMove(RowPoint(2));
    MouseDown();
    MouseUp();
    EXPECT_TRUE(WaitFor([&] { return !combo->IsDropped(); }, "the drop-down to close"));
    // The choice is made by text, not by row: row 2 reads "same", and the first entry with that
    // text is 0. SetCurSel(2) would have stored 2.
    EXPECT_EQ(combo->GetStoredSel(), 0);
    EXPECT_EQ(combo->GetCurSel(), 0);
}

TEST_F(IconSetComboTest, ReleasingOutsideTheRowsStillTakesTheHighlightedRow)
{
    Fill({L"one", L"two"});
    OpenWithClick();
    // Make room below the rows with the grip.
    const RECT grip = combo->GetDropWnd()->GripRect();
    const POINT gripAt = ScreenPoint(Drop(), {(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2});
    MouseMove(gripAt);
    MouseDown();
    // Forty pixels more height leave an empty strip in the list under its two rows.
    MouseMove({gripAt.x, gripAt.y + 40});
    MouseUp();
    MouseMove(RowPoint(1));
    MouseDown();
    // Rows 0 and 1 end at 2 * RowHeight(), so this point is 20 pixels into the empty strip. No row
    // lies under the mouse and row 1 stays highlighted.
    MouseMove(ScreenPoint(List(), {10, 2 * RowHeight() + 20})); // in the list, below the last row
    EXPECT_EQ(GetCapture(), List());
    MouseUp();
    EXPECT_TRUE(WaitFor([&] { return !combo->IsDropped(); }, "the drop-down to close"));
    EXPECT_EQ(combo->GetShownText(), L"two");
}

TEST_F(IconSetComboTest, ClickOutsideClosesWithoutChangingTheSelection)
{
    Fill({L"one", L"two"});
    combo->SetCurSel(1);
    OpenWithClick();
    Log().clear();
    // The dialog is at (200, 200), so this point is outside both the combo and its drop-down.
    Click({40, 40});
    EXPECT_TRUE(WaitFor([&] { return !combo->IsDropped(); }, "the drop-down to close"));
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetShownText(), L"two");
    EXPECT_THAT(Log(), ElementsAre("SELENDCANCEL", "CLOSEUP"));
}

TEST_F(IconSetComboTest, DeactivatingTheApplicationCloses)
{
    Fill({L"one"});
    OpenWithClick();
    Log().clear();
    // Sent straight to the drop-down, this stands in for a switch to another program without
    // moving the real activation.
    SendMessageW(Drop(), WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_TRUE(WaitFor([&] { return !combo->IsDropped(); }, "the drop-down to close"));
    EXPECT_THAT(Log(), ElementsAre("SELENDCANCEL", "CLOSEUP"));
}

// ---- keyboard ------------------------------------------------------------------

TEST_F(IconSetComboTest, EscapeIsSwallowedAndEnterPassesOnWhileClosed)
{
    Fill({L"one"});
    SetFocus(combo->hwnd());
    Log().clear();
    PressKey(combo->hwnd(), VK_ESCAPE);
    PressKey(combo->hwnd(), VK_RETURN);
    // The dialog logs the key first and then IsDialogMessage turns Enter into IDOK. An Escape
    // passed on would have added "dialog saw key 27".
    EXPECT_THAT(Log(), ElementsAre("dialog saw key 13", "IDOK")); // Enter went on, Escape never did
    EXPECT_TRUE(IsWindow(dlg));
}

TEST_F(IconSetComboTest, ArrowsStepTheSelectionWhileClosed)
{
    Fill({L"one", L"two", L"three"});
    SetFocus(combo->hwnd());
    // The key counts as consumed even though there is no selection to step from.
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_DOWN)); // nothing selected: nothing moves
    EXPECT_EQ(combo->GetStoredSel(), -1);
    combo->SetCurSel(1);
    Log().clear();
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_DOWN));
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_DOWN)); // at the last entry: no change, no notification
    EXPECT_EQ(combo->GetShownText(), L"three");
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_UP));
    EXPECT_EQ(combo->GetShownText(), L"two");
    // Three presses give two pairs: Down from 1 to 2, Down at the last entry without any, and Up
    // from 2 to 1.
    EXPECT_THAT(Log(), ElementsAre("SELENDOK", "SELCHANGE", "SELENDOK", "SELCHANGE"));
}

TEST_F(IconSetComboTest, KeysOpenMoveTakeAndClose)
{
    Fill({L"one", L"two", L"three"});
    combo->SetCurSel(0);
    SetFocus(combo->hwnd());
    Log().clear();
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_F4));
    ASSERT_TRUE(combo->IsDropped());
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_DOWN));
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_DOWN));
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_DOWN)); // stays on the last row
    EXPECT_EQ(SendMessageW(List(), LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(combo->GetShownText(), L"one"); // moving in the list chooses nothing yet
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_RETURN));
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetShownText(), L"three");

    // Alt+Down is not consumed, hence "dialog saw key 40" in the log. It follows DROPDOWN because
    // the combo opens before the dialog gets the key.
    PressKey(combo->hwnd(), VK_DOWN, true); // Alt+Down opens and passes on
    EXPECT_TRUE(combo->IsDropped());
    EXPECT_TRUE(PressKey(combo->hwnd(), VK_ESCAPE));
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_THAT(Log(), ElementsAre("DROPDOWN", "SELENDOK", "CLOSEUP", "SELCHANGE", "DROPDOWN", "dialog saw key 40",
                                   "SELENDCANCEL", "CLOSEUP"));
}

// ---- wheel ---------------------------------------------------------------------

TEST_F(IconSetComboTest, WheelStepsOncePerAccumulatedNotch)
{
    Fill({L"one", L"two", L"three"});
    combo->SetCurSel(2);
    // A notch is 120. The first 60 is kept, and the second completes the notch and steps up from
    // entry 2 to 1.
    combo->Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 60));
    EXPECT_EQ(combo->GetStoredSel(), 2); // half a notch does nothing yet
    EXPECT_EQ(combo->Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 60)), 1);
    EXPECT_EQ(combo->GetStoredSel(), 1);
    // A negative delta turns the wheel towards the user and steps down the list. The cast keeps
    // its sign bits within the high word.
    combo->Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)));
    EXPECT_EQ(combo->GetStoredSel(), 2);
    EXPECT_THAT(Log(), ElementsAre("SELENDOK", "SELCHANGE", "SELENDOK", "SELCHANGE"));
}

TEST_F(IconSetComboTest, WheelScrollsTheOpenListByThreeRows)
{
    for (int i = 0; i < 30; ++i)
        combo->AddString(L"entry " + std::to_wstring(i));
    combo->SetDropDownHeight(8);
    OpenWithClick();
    // One notch down moves the top row from 0 to 3, in the list and on the scroll bar alike.
    combo->Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)));
    EXPECT_EQ(combo->Send(CB_GETTOPINDEX), 3);
    EXPECT_EQ(GetScrollPos(Bar(), SB_CTL), 3);
    combo->Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
    // The first notch up is already back at row 0, so the second checks that scrolling stops
    // there.
    combo->Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
    EXPECT_EQ(combo->Send(CB_GETTOPINDEX), 0);
    EXPECT_EQ(combo->GetStoredSel(), -1); // the wheel scrolls the open list, it chooses nothing
}

// ---- focus ---------------------------------------------------------------------

TEST_F(IconSetComboTest, LosingTheFocusClosesAndNotifies)
{
    Fill({L"one"});
    SetFocus(combo->hwnd());
    OpenWithClick();
    SetFocus(GetDlgItem(dlg, kOtherControlId));
    Pump();
    EXPECT_FALSE(combo->IsDropped());
    // SELENDCANCEL appears twice when the focus is lost with the list open: once before CLOSEUP
    // and again before KILLFOCUS.
    EXPECT_THAT(Log(), ElementsAre("SETFOCUS", "DROPDOWN", "SELENDCANCEL", "CLOSEUP", "SELENDCANCEL", "KILLFOCUS"));
}

// ---- placement and resizing ----------------------------------------------------

TEST_F(IconSetComboTest, OpensBelowWithTheCombosWidthAndOneRowPerEntry)
{
    Fill({L"a", L"b", L"c"});
    OpenWithClick();
    const RECT drop = DropRect(), box = ComboRect();
    EXPECT_EQ(drop.top, box.bottom);
    EXPECT_EQ(drop.left, box.left);
    EXPECT_EQ(drop.right - drop.left, box.right - box.left);
    // The height is the rows plus two pixels; three rows of 16 would give 50.
    EXPECT_EQ(drop.bottom - drop.top, 3 * RowHeight() + 2);
}

TEST_F(IconSetComboTest, OpensUpwardsNearTheBottomOfTheScreen)
{
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    // Opens the dialog again with its top 60 pixels above the bottom of the screen, so that the
    // space under the combo is short.
    Open({200, screen - 60});
    Fill({L"a", L"b", L"c", L"d", L"e", L"f"});
    OpenWithClick();
    const RECT drop = DropRect(), box = ComboRect();
    // Checks the premise: fewer than five rows fit below while six are wanted. If the row height
    // or the screen broke this, the checks below would prove nothing about opening upwards.
    ASSERT_LT((screen - box.bottom) / RowHeight(), 5);
    EXPECT_EQ(drop.bottom, box.top);
    EXPECT_EQ(drop.bottom - drop.top, 6 * RowHeight() + 2);
}

TEST_F(IconSetComboTest, LongTextsWidenTheDropDownAndTheScreenEdgeShiftsIt)
{
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    // Only 150 pixels remain to the right of the dialog's left edge, so a list widened to its
    // longest text would run off the screen; it is shifted left until its right edge meets the
    // screen's.
    Open({screen - 150, 200});
    Fill({L"short", L"a considerably longer icon library name.dll"});
    OpenWithClick();
    const RECT drop = DropRect(), box = ComboRect();
    EXPECT_GT(drop.right - drop.left, box.right - box.left);
    EXPECT_EQ(drop.right, screen);
}

TEST_F(IconSetComboTest, TextsWiderThanTheScreenStartAtZeroAndTakeTheScreenWidth)
{
    // The temporary string lives until Fill returns, so the pointer stays valid for as long as
    // Fill uses it.
    Fill({std::wstring(400, L'W').c_str()});
    OpenWithClick();
    const RECT drop = DropRect();
    EXPECT_EQ(drop.left, 0);
    EXPECT_EQ(drop.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(IconSetComboTest, TheGripShrinksTheDropDownToOneScrollBarPlusOnePixel)
{
    Fill({L"a", L"b", L"c", L"d", L"e", L"f", L"g"});
    OpenWithClick();
    const RECT grip = combo->GetDropWnd()->GripRect();
    const RECT before = DropRect();
    MouseMove(ScreenPoint(Drop(), {(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2}));
    MouseDown();
    EXPECT_TRUE(combo->GetDropWnd()->IsResizing());
    MouseMove({before.right + 40, before.bottom + 30});
    RECT grown = DropRect();
    // The grip moves the right and bottom edges; the top left corner stays where it was.
    EXPECT_EQ(grown.left, before.left);
    EXPECT_EQ(grown.top, before.top);
    EXPECT_GT(grown.right, before.right);
    EXPECT_GT(grown.bottom, before.bottom);
    // Beyond the top left corner the mouse would ask for a negative size, so the minimum applies.
    // Both directions use the width of a vertical scroll bar: 17 would give 18 by 18.
    MouseMove({before.left - 50, before.top - 50});
    const RECT shrunk = DropRect();
    EXPECT_EQ(shrunk.right - shrunk.left, GetSystemMetrics(SM_CXVSCROLL) + 1);
    EXPECT_EQ(shrunk.bottom - shrunk.top, GetSystemMetrics(SM_CXVSCROLL) + 1);
    MouseUp();
    // Letting go of the grip ends the resizing but does not count as a choice or a click outside,
    // so the list stays open.
    EXPECT_FALSE(combo->GetDropWnd()->IsResizing());
    EXPECT_TRUE(combo->IsDropped());
}

// ---- scrolling -----------------------------------------------------------------

TEST_F(IconSetComboTest, TheScrollBarScrollsTheListAndHandsTheCaptureBack)
{
    for (int i = 0; i < 30; ++i)
        combo->AddString(L"entry " + std::to_wstring(i));
    combo->SetDropDownHeight(8);
    OpenWithClick();
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(Bar(), SB_CTL, &si);
    // The range is the index of the last entry, 29 for 30 entries, and the page is the 8 visible
    // rows. The highest position is then 29 - 8 + 1 = 22.
    EXPECT_EQ(si.nMax, 29);
    EXPECT_EQ(si.nPage, 8u);

    RECT bar{};
    GetClientRect(Bar(), &bar);
    // Four pixels above the lower end is inside the arrow, where one click scrolls by one row.
    const POINT downArrow = ScreenPoint(Bar(), {bar.right / 2, bar.bottom - 4});
    MouseMove(downArrow);
    EXPECT_EQ(GetCapture(), Bar());
    Click(downArrow);
    Pump();
    EXPECT_EQ(combo->Send(CB_GETTOPINDEX), 1);
    EXPECT_EQ(GetScrollPos(Bar(), SB_CTL), 1);
    // The scroll bar's own tracking let the capture go; the drop-down has it again.
    EXPECT_TRUE(GetCapture() == Drop() || GetCapture() == Bar());

    Click({40, 40}); // and so a click outside still closes it
    EXPECT_TRUE(WaitFor([&] { return !combo->IsDropped(); }, "the drop-down to close"));
    EXPECT_FALSE(combo->IsDropped());
}

TEST_F(IconSetComboTest, MovingOverTheRowsKeepsTheScrollBarInStep)
{
    for (int i = 0; i < 30; ++i)
        combo->AddString(L"entry " + std::to_wstring(i));
    combo->SetDropDownHeight(8);
    OpenWithClick();
    for (int i = 0; i < 3; ++i)
        PressKey(combo->hwnd(), VK_DOWN);
    // Goes past the combo straight to the list box, so the scroll bar has not heard of the new top
    // row until the mouse moves over a row.
    SendMessageW(List(), LB_SETTOPINDEX, 5, 0); // the list scrolled by itself
    MouseMove(RowPoint(0));
    EXPECT_EQ(GetScrollPos(Bar(), SB_CTL), 5);
    EXPECT_EQ(SendMessageW(List(), LB_GETCURSEL, 0, 0), 5);
}

// ---- hot tracking and painting -------------------------------------------------

TEST_F(IconSetComboTest, HotTrackingEndsOnceTheMouseHasLeft)
{
    MouseMove(CenterOf(combo->hwnd()));
    EXPECT_TRUE(combo->IsHot());
    MouseMove({20, 20});
    // Leaving the hot look is waited for, while entering it is checked right after the move.
    EXPECT_TRUE(WaitFor([&] { return !combo->IsHot(); }, "the box to leave its hot look"));
}

TEST_F(IconSetComboTest, ClassicFaceHasADoubleSunkenBorderAndHighlightsTheFocusedText)
{
    // The pixel colours below belong to the classic drawing; a theme paints its own.
    if (Themes().IsThemed())
        GTEST_SKIP() << "visual styles are on";
    Fill({L"micons.dll"});
    combo->SetCurSel(0);
    RECT rc{};
    GetClientRect(combo->hwnd(), &rc);
    HWND h = combo->hwnd();
    // The outer ring is checked at (0, 0) and the last pixel, the inner ring one pixel further in.
    // Dark colours at the top left and light ones at the bottom right make the sunken look.
    EXPECT_EQ(PixelAt(h, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(h, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelAt(h, rc.right - 1, rc.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(h, rc.right - 2, rc.bottom - 2), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(PixelAt(h, 4, 3), GetSysColor(COLOR_WINDOW)); // text area, not focused

    SetFocus(h);
    InvalidateRect(h, nullptr, FALSE);
    // The highlight starts at x = 4, since x = 3 keeps the window colour. The text's inset is
    // therefore fixed here to the pixel.
    EXPECT_EQ(PixelAt(h, 4, 3), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(PixelAt(h, 3, 3), GetSysColor(COLOR_WINDOW)); // left of the text rectangle
}

// ---- the theme library ---------------------------------------------------------

TEST(ThemeLibrary, WithoutTheLibraryEveryCallAnswersAsWithoutThemes)
{
    // The name matches no library, so nothing is loaded. The calls must still be possible and
    // return null, false or E_FAIL, so that callers can fall back to classic drawing without
    // checking first.
    ThemeLibrary missing(L"no-such-theme-library.dll");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.OpenThemeData(nullptr, L"COMBOBOX"), nullptr);
    EXPECT_FALSE(missing.IsAppThemed());
    COLORREF c = 0;
    EXPECT_EQ(missing.GetThemeColor(nullptr, 1, 1, 3801, &c), E_FAIL);
    EXPECT_EQ(missing.DrawThemeBackground(nullptr, nullptr, 1, 1, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(missing.CloseThemeData(nullptr), E_FAIL);
    EXPECT_FALSE(missing.IsThemed());
}

TEST(ThemeLibrary, IsThemedNeedsCommonControls6)
{
    // This test program has no manifest, so it runs with the old common controls.
    EXPECT_FALSE(IsCommonControls6());
    EXPECT_FALSE(Themes().IsThemed());
}

} // namespace

namespace {

// Here DDX_Control makes the connection instead of the explicit Attach call in the fixture, and
// the font must be copied on that path too.
TEST(IconSetComboAttach, AttachedByTheDataExchangeItStillCopiesTheDialogFont)
{
    CAdvComboBoxMod combo;
    HWND dlg = CreateComboDialog(kIconSetComboId, {200, 200});
    HostDialog host;
    host.Attach(dlg);
    win::DataExchange dx{host, false};
    win::DDX_Control(dx, kIconSetComboId, combo);
    ASSERT_EQ(combo.hwnd(), GetDlgItem(dlg, kIconSetComboId));
    // Forces a paint first, so the font is checked after the combo has drawn itself once.
    InvalidateRect(combo.hwnd(), nullptr, FALSE);
    UpdateWindow(combo.hwnd());
    EXPECT_NE(combo.GetFont(), nullptr);
    DestroyWindow(dlg);
}

} // namespace
