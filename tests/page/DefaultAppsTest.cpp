// Which page of Windows' own settings "Default apps…" opens, by version.
#include <gtest/gtest.h>

#include "page/DefaultApps.h"

using namespace brellin;

namespace {

// The rows stand on both sides of each change in the answer. Before major version 7-era 6.1 there
// is no target; 6.1 to 6.3 go to Control Panel; 10.0 opens the plain settings page up to build
// 22000 and the player's own page from the tested build 22621 on. The scope matters only there,
// where it selects registeredAppUser or registeredAppMachine.
TEST(DefaultApps, TargetByWindowsVersion)
{
    const std::wstring controlPanel =
        L"/name Microsoft.DefaultPrograms /page pageDefaultProgram\\pageAdvancedSettings?pszAppName=MPlayer";
    // Control Panel's Default Programs item: Control Panel quits quietly without it.
    const std::wstring defaultPrograms = L"CLSID\\{17CD9488-1228-4B2F-88CE-4298E93E0966}";
    struct Case {
        const char* what;
        WindowsVersion version;
        bool userScope;
        // Three strings: what to open, its arguments, and the class key that has to exist for it.
        // Settings pages need only the first; an empty target means that there is no page to open.
        DefaultAppsTarget target;
    } cases[] = {
        {"Windows 11 22H2, machine",
         {10, 0, 22621},
         false,
         {L"ms-settings:defaultapps?registeredAppMachine=MPlayer", L"", L""}},
        {"Windows 11 22H2, user", {10, 0, 22621}, true, {L"ms-settings:defaultapps?registeredAppUser=MPlayer", L"", L""}},
        {"Windows 11 24H2", {10, 0, 26100}, false, {L"ms-settings:defaultapps?registeredAppMachine=MPlayer", L"", L""}},
        {"Windows 11 21H2", {10, 0, 22000}, false, {L"ms-settings:defaultapps", L"", L""}},
        {"Windows 11 21H2, user", {10, 0, 22000}, true, {L"ms-settings:defaultapps", L"", L""}},
        {"Windows 10 22H2", {10, 0, 19045}, false, {L"ms-settings:defaultapps", L"", L""}},
        {"Windows 10 RTM", {10, 0, 10240}, true, {L"ms-settings:defaultapps", L"", L""}},
        {"Windows 8.1", {6, 3, 9600}, false, {L"control.exe", controlPanel, defaultPrograms}},
        {"Windows 8", {6, 2, 9200}, true, {L"control.exe", controlPanel, defaultPrograms}},
        {"Windows 7", {6, 1, 7601}, false, {L"control.exe", controlPanel, defaultPrograms}},
        {"Vista", {6, 0, 6002}, false, {}},
        {"XP", {5, 1, 2600}, false, {}},
        {"a later major version",
         {11, 0, 100},
         false,
         {L"ms-settings:defaultapps?registeredAppMachine=MPlayer", L"", L""}},
    };
    // The last row has major version 11 with build 100, so comparing build numbers alone would
    // give the wrong page.
    for (const Case& c : cases)
        EXPECT_EQ(DefaultAppsTargetFor(c.version, c.userScope), c.target) << c.what;
}

} // namespace
