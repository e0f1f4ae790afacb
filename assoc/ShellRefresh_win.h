#pragma once
// The shell refresh on the real registry and the real shell (Windows only,
// brellin_assoc_win). The page calls RefreshShellIcons() after the walk.
#include "assoc/ShellRefresh.h"

namespace brellin {

ShellNotifier& Win32ShellNotifier();
void RefreshShellIcons(); // RefreshShellIcons(Win32Registry(), Win32ShellNotifier())

} // namespace brellin
