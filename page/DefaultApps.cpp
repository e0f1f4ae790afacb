/*
 * Picks what to open from the version numbers alone, newest Windows first; nothing is launched or
 * looked up here.
 */
#include "page/DefaultApps.h"

#include "assoc/RegisteredApplication.h"

namespace brellin {

DefaultAppsTarget DefaultAppsTargetFor(const WindowsVersion& v, bool userScope)
{
    constexpr unsigned kFirstBuildWithAppPages = 22621;
    const std::wstring app = kApplicationName;
    if (v.major > 10 || (v.major == 10 && v.build >= kFirstBuildWithAppPages)) {
        const std::wstring query = userScope ? L"registeredAppUser=" : L"registeredAppMachine=";
        return {L"ms-settings:defaultapps?" + query + app, L"", L""};
    }
    // Only builds below 22621 are left of version 10, so 10.0 build 19045 gets the general page,
    // with no application name in the address.
    if (v.major == 10)
        return {L"ms-settings:defaultapps", L"", L""};
    if (v.major == 6 && v.minor >= 1)
        return {L"control.exe",
                L"/name Microsoft.DefaultPrograms /page pageDefaultProgram\\pageAdvancedSettings?pszAppName=" + app,
                L"CLSID\\{17CD9488-1228-4B2F-88CE-4298E93E0966}"}; // Default Programs' item
    return {};
}

} // namespace brellin
