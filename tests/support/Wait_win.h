#pragma once
// Waiting in GUI tests without fixed sleeps: for a condition, for the queue to
// run dry, or for timers of a known period to have fired. A wait that runs
// past its guard fails at once, naming what it waited for.
//   ASSERT_TRUE(WaitFor([&] { return list.GetCombo(); }, "the type box to open"));
//   PumpUntilIdle();          // every paint and posted message is handled
//   PumpPastTimers(50);       // and every 50 ms timer started before has fired
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace testsupport {

// How long a wait may take before it counts as a hang (not a timing check).
inline constexpr DWORD kWaitGuardMs = 20000;

// The period of the timers that the list's editors and the combo boxes act
// from (the end of an in-cell editor, the hot tracking of a drop-down).
inline constexpr UINT kControlTimerMs = 50;

// Dispatches what is queued the way the dialogs' own loops do (the
// pre-translation chain first). A WM_QUIT is put back and ends the pumping.
void PumpPending();

// Pumps until done() holds. On a hang: a failure that names `what`.
[[nodiscard]] ::testing::AssertionResult WaitFor(const std::function<bool()>& done, std::string_view what,
                                                 DWORD guardMs = kWaitGuardMs);

// WaitFor with the condition's own text as what it waits for:
//   EXPECT_TRUE(WAIT_FOR(list.GetEdit() != nullptr));
#define WAIT_FOR(...) ::testsupport::WaitFor([&] { return static_cast<bool>(__VA_ARGS__); }, #__VA_ARGS__)

// WaitFor that leaves every timer waiting, then dispatches whatever else is
// queued: what the page does within its first milliseconds, on a machine of
// any speed.
[[nodiscard]] ::testing::AssertionResult PumpBeforeTimers(const std::function<bool()>& done, const char* what);

// Pumps until a timer of periodMs started now has fired. The system hands out
// a timer only when no posted message, input or paint is waiting, and due
// timers in the order they fell due; so every timer of this period or
// shorter that was started before has fired too, with all that its handling
// posted or painted. Adds a failure naming the wait when it hangs.
void PumpPastTimers(UINT periodMs);

// PumpPastTimers with the shortest timer: the queue has run dry, every paint
// is done. The positive sign that something that did not happen will not.
void PumpUntilIdle();

} // namespace testsupport
