#pragma once
// Where Windows lets the user make the player a default: the page behind the
// "Default apps…" item of the page's system menu, by Windows version.
//   const DefaultAppsTarget t = DefaultAppsTargetFor(win::RunningWindowsVersion(), false);
//   if (!t.file.empty() && (t.handlerClass.empty() || <HKCR\t.handlerClass exists>))
//       ShellExecuteExW(... t.file, t.parameters ...);
#include <string>

#include "base/WindowsVersion.h"

namespace brellin {

struct DefaultAppsTarget {
    std::wstring file;       // empty: this Windows has no such page
    std::wstring parameters;
    // A key under HKEY_CLASSES_ROOT without which the target opens nothing
    // although it starts (Control Panel quits quietly without its item);
    // empty: the shell's answer tells.
    std::wstring handlerClass;
    bool operator==(const DefaultAppsTarget&) const = default;
};

// Windows 11 from build 22621: the player's own Default apps page (machine or
// user registration); Windows 10 and earlier builds of 11: Default apps;
// Windows 7 and 8.x: Control Panel's Default Programs for the player; older: none.
DefaultAppsTarget DefaultAppsTargetFor(const WindowsVersion& version, bool userScope);

} // namespace brellin
