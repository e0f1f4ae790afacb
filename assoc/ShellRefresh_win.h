#pragma once
// The shell refresh on the real registry and the real shell (Windows only,
// brellin_assoc_win). The page calls RefreshShellIcons(store) after the walk.
#include "assoc/ShellRefresh.h"

#include <windows.h>

#include "win/SystemServices.h"

namespace brellin {

ShellNotifier& Win32ShellNotifier();
// SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH) through shell32 as `shell32`
// loads it: the dialog's notifier and brellinc's both end here.
void NotifyAssociationsChanged(win::BackgroundLibrary& shell32);
// The refresh on the given store (the page's own) with the real shell.
void RefreshShellIcons(RegistryStore& store); // RefreshShellIcons(store, Win32ShellNotifier())

} // namespace brellin
