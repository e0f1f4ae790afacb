/*
 * Tries DPI awareness contexts in order, stopping at the first one granted.
 */
#include "tests/support/DpiAwareness_win.h"

#include <windows.h>

#include "win/SystemServices.h"

namespace testsupport {

bool AskForTheProgramsDpiAwareness()
{
    using Fn = BOOL(WINAPI*)(HANDLE);
    const auto set = win::FunctionOf<Fn>(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext");
    for (const INT_PTR context : {-4, -3, -2})
        if (set && set(reinterpret_cast<HANDLE>(context)))
            return true;
    // Also reached when set is null, as the loop then grants nothing.
    return SetProcessDPIAware() != FALSE;
}

} // namespace testsupport
