#include "tests/support/Wait_win.h"

#include <map>
#include <string>

#include "win/Window.h"

namespace testsupport {
namespace {

constexpr DWORD kPollMs = 10;

// The marker timers that have fired, by id: thread timers carry no context.
std::map<UINT_PTR, bool>& FiredMarkers()
{
    static std::map<UINT_PTR, bool> fired;
    return fired;
}

void CALLBACK OnMarkerTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    FiredMarkers()[id] = true;
}

} // namespace

void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (win::PreTranslateThroughParents(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

::testing::AssertionResult WaitFor(const std::function<bool()>& done, std::string_view what, DWORD guardMs)
{
    const ULONGLONG end = GetTickCount64() + guardMs;
    for (;;) {
        PumpPending();
        if (done())
            return ::testing::AssertionSuccess();
        if (GetTickCount64() >= end)
            return ::testing::AssertionFailure()
                   << "waited " << guardMs / 1000.0 << " s for " << what << "; it never happened";
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
    }
}

void PumpPastTimers(UINT periodMs)
{
    const UINT_PTR id = SetTimer(nullptr, 0, periodMs, OnMarkerTimer);
    if (!id) {
        ADD_FAILURE() << "no timer for the wait: error " << GetLastError();
        return;
    }
    FiredMarkers()[id] = false;
    const std::string what = "a " + std::to_string(periodMs) + " ms timer to fire (the queue to run dry)";
    EXPECT_TRUE(WaitFor([id] { return FiredMarkers()[id]; }, what, periodMs + kWaitGuardMs));
    KillTimer(nullptr, id);
    FiredMarkers().erase(id);
}

void PumpUntilIdle()
{
    PumpPastTimers(USER_TIMER_MINIMUM);
}

} // namespace testsupport
