// A drop-down that closes while its scroll bar is still tracking a press (the
// program was deactivated during the drag): the scroll bar's handler is still
// running, inside the loop that dispatched the close, when the drop-down goes.
// Freed memory is poisoned, so a write into the freed objects shows.
#include <gtest/gtest.h>

#include "ComboTestSupport.h"
#include "ListFixture.h"
#include "PoisonedFrees.h"
#include "combo/DropCore.h"
#include "listctrl/AdvComboBox.h"
#include "listctrl/XCombo.h"

using combotest::CenterOf;
using combotest::Click;
using combotest::CreateParent;
using combotest::MouseDown;
using combotest::MouseMove;
using combotest::MouseUp;
using combotest::Pump;

namespace {

struct DragState {
    HWND scrollBar = nullptr;
    HWND dropDown = nullptr;
    bool tracking = false; // the scroll bar held the press when the program lost the activation
    int polls = 0;
};
DragState g_drag;

// The timer that acts during the drag polls until the scroll bar's own loop
// holds the press; after about the wait guard it acts anyway (and the test
// fails on `tracking`) rather than leave the loop waiting for ever.
constexpr int kMaxPolls = static_cast<int>(testsupport::kWaitGuardMs / USER_TIMER_MINIMUM);

bool TrackingBegun(UINT_PTR timer)
{
    const bool holding = GetCapture() == g_drag.scrollBar && (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    if (!holding && ++g_drag.polls < kMaxPolls)
        return false;
    KillTimer(nullptr, timer);
    g_drag.tracking = holding;
    return true;
}

void PressAndHoldTheLowerArrow(HWND scrollBar)
{
    RECT bar{};
    GetWindowRect(scrollBar, &bar);
    // A press on the arrow scrolls and repeats until released.
    MouseMove({(bar.left + bar.right) / 2, bar.bottom - 3});
}

// Runs inside the scroll bar's own tracking loop.
void CALLBACK DeactivateDuringDrag(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!TrackingBegun(id))
        return;
    SendMessageW(g_drag.dropDown, WM_ACTIVATEAPP, FALSE, 0);
}

TEST(DropDownLifetime, ClosingWhileItsScrollBarTracksAPressFreesNothingInUse)
{
    HWND owner = CreateParent({250, 150, 600, 260});
    auto combo = std::make_unique<CAdvComboBox>(owner);
    ASSERT_TRUE(combo->CreateEx(0, CAdvComboBox::kClassName, L"", WS_POPUP | WS_VISIBLE | CBS_DROPDOWNLIST,
                                {300, 200, 420, 221}, owner, 0));
    for (int i = 0; i < 30; ++i)
        combo->AddString(L"entry " + std::to_wstring(i));
    combo->SetDropDownHeight(5);
    SetFocus(combo->hwnd());
    Pump();

    {
        PoisonedFrees poison;
        Click(CenterOf(combo->hwnd()));
        ASSERT_TRUE(combo->IsDropped());
        g_drag = {combo->GetDropWnd()->ScrollBar()->hwnd(), combo->GetDropWnd()->hwnd(), false, 0};
        PressAndHoldTheLowerArrow(g_drag.scrollBar);
        const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, DeactivateDuringDrag);
        MouseDown(); // returns once the scroll bar's loop has ended
        KillTimer(nullptr, timer);
        MouseUp();
        EXPECT_TRUE(WaitFor([&] { return !combo->IsDropped(); }, "the drop-down to close"));
        EXPECT_TRUE(g_drag.tracking);
        EXPECT_GT(poison.Kept(), 0u);
        EXPECT_TRUE(poison.Intact()) << "freed memory was written: " << poison.FirstDamage();
    }
    combo->DestroyWindow();
    combo.reset();
    DestroyWindow(owner);
    Pump();
}

// The in-cell choice: Escape during the drag cancels it, and the list ends
// the box (and with it the drop-down) from a timer that the same loop runs.
void CALLBACK EscapeDuringDrag(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!TrackingBegun(id))
        return;
    INPUT keys[2]{};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

using InCellChoiceLifetime = ListFixture;

TEST_F(InCellChoiceLifetime, EscapeWhileTheScrollBarTracksAPressFreesNothingInUse)
{
    std::vector<std::wstring> many;
    for (int i = 0; i < 30; ++i)
        many.push_back(L"type " + std::to_wstring(i));
    AddRow(L"abc", L"Mine", L"");
    list.SetComboBox(0, 3, CellCombo::On, &many, 5, 0, ComboOrder::AsGiven);
    PumpPending();
    {
        PoisonedFrees poison;
        ListFixture::Click(listHwnd(), CellPoint(0, 3));
        ASSERT_TRUE(WAIT_FOR(list.GetCombo() && IsWindowVisible(list.GetCombo()->hwnd())));
        PumpPastTimers(testsupport::kControlTimerMs); // the box's drawing lock ends
        CXCombo* combo = list.GetCombo();
        combotest::Click(CenterOf(combo->hwnd()));
        ASSERT_TRUE(combo->IsDropped());
        g_drag = {combo->GetDropWnd()->ScrollBar()->hwnd(), combo->GetDropWnd()->hwnd(), false, 0};
        PressAndHoldTheLowerArrow(g_drag.scrollBar);
        const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, EscapeDuringDrag);
        MouseDown(); // returns once the scroll bar's loop has ended
        KillTimer(nullptr, timer);
        MouseUp();
        EXPECT_TRUE(WAIT_FOR(!list.GetCombo() && !FindCombo()));
        EXPECT_TRUE(g_drag.tracking);
        EXPECT_GT(poison.Kept(), 0u);
        EXPECT_TRUE(poison.Intact()) << "freed memory was written: " << poison.FirstDamage();
    }
}

} // namespace
