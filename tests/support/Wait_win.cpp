/*
 * Runs the test thread's message queue until a condition holds, a marker timer fires or a guard
 * time runs out. WaitFor alternates PumpPending with its condition, and PumpPastTimers builds on
 * it by waiting for a thread timer whose callback sets a flag in a shared map. PumpBeforeTimers
 * uses its own peek and dispatch pair, which passes over timer messages.
 */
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
    // A thread timer repeats until killed, and one firing is all the marker needs.
    KillTimer(nullptr, id);
    FiredMarkers()[id] = true;
}

// Dispatches like the page's loop but leaves every timer waiting.
void DispatchBeforeTimers(MSG& msg)
{
    if (win::PreTranslateThroughParents(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

bool PeekBeforeTimers(MSG& msg)
{
    constexpr UINT kSystemTimer = 0x118; // the caret's and the scroll bars' timers
    // Three ranges step around the two timer messages: up to 0x112, 0x114 to 0x117, and from 0x119
    // on. Paint and posted application messages fall inside them.
    return PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
           PeekMessageW(&msg, nullptr, WM_TIMER + 1, kSystemTimer - 1, PM_REMOVE) ||
           PeekMessageW(&msg, nullptr, kSystemTimer + 1, 0xFFFFFFFF, PM_REMOVE);
}

} // namespace

void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The peek has removed the quit message, so it is posted again for the loop that has
            // to end on it.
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
        // Tested after done(), so a condition that comes true in the last round still succeeds,
        // and even a guard of 0 gets one round.
        if (GetTickCount64() >= end)
            return ::testing::AssertionFailure()
                   << "waited " << guardMs / 1000.0 << " s for " << what << "; it never happened";
        // Wakes on new messages, and after 10 ms at the latest for conditions that change without
        // one.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
    }
}

::testing::AssertionResult PumpBeforeTimers(const std::function<bool()>& done, const char* what)
{
    const ULONGLONG end = GetTickCount64() + kWaitGuardMs;
    MSG msg;
    while (!done() && GetTickCount64() < end) {
        // QS_TIMER is left out of the wake mask so that a timer being held back does not cut the
        // wait short.
        if (PeekBeforeTimers(msg))
            DispatchBeforeTimers(msg);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT & ~QS_TIMER);
    }
    while (PeekBeforeTimers(msg))
        DispatchBeforeTimers(msg);
    // Asked again because the messages drained just above may have changed the answer.
    if (done())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << kWaitGuardMs / 1000 << " s for " << what
                                         << " (timers held back); it never happened";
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
    // After a timeout the timer is still running; after a normal firing the callback has already
    // killed it and this call changes nothing.
    KillTimer(nullptr, id);
    FiredMarkers().erase(id);
}

void PumpUntilIdle()
{
    PumpPastTimers(USER_TIMER_MINIMUM);
}

} // namespace testsupport
