#pragma once
// The player as a registered application, so that Windows offers it in
// "Default apps" and "Open with": its capabilities with one file association
// per format it owns, its entry in RegisteredApplications, and
// Applications\mplayer.exe in the class root. Run after the Associate walk:
//   UpdateRegisteredApplication(store, ApplicationRootsOf(settings.m_scope),
//                               {settings.m_mplayerPath, description}, owned);
#include <string>
#include <vector>

#include "assoc/AssocScope.h"
#include "assoc/RegistryStore.h"

namespace brellin {

// A place in the registry: a root and the path under it ("" or ending in "\").
struct RegPlace {
    RegRoot root = RegRoot::ClassesRoot;
    std::wstring prefix;
};

// Where the keys go: the class root, and the root that holds "Software\...".
struct ApplicationRoots {
    RegPlace classes;
    RegPlace software;
};
// The roots of the association's scope: the scope's class root, and HKLM for
// machine scope or HKCU for user scope.
ApplicationRoots ApplicationRootsOf(AssocScope scope);

struct ApplicationInfo {
    std::wstring m_mplayerPath; // full path of "mplayer.exe"
    std::wstring m_description; // "ApplicationDescription", localized
};

inline constexpr wchar_t kApplicationName[] = L"MPlayer";
inline constexpr wchar_t kCapabilitiesPath[] = L"Software\\MPlayer\\Capabilities";
// The player's key among the class root's "Open with" applications.
inline constexpr wchar_t kApplicationKey[] = L"Applications\\mplayer.exe";

struct ApplicationUpdate {
    // "MPlayer" in RegisteredApplications names another program's
    // capabilities: nothing was registered under it.
    bool nameTaken = false;
    long error = kRegOk; // the first refusal; the rest was still done
    bool ok() const { return !nameTaken && error == kRegOk; }
};

// Rewrites the keys to list exactly `extensions` (without the dot; the case of
// the first of equal names is kept). With none, removes every value it wrote
// and every key left empty by that; other programs' values and keys stay. An
// Applications\mplayer.exe whose open command names another program, and an
// entry "MPlayer" in RegisteredApplications that names other capabilities,
// are not touched. Each key is opened once for what is done to it, and only
// values that change are written. In machine scope a registration that an
// earlier 32-bit build left in the 32-bit view (HKLM\Software\Wow6432Node),
// whose entry names our capabilities, is taken back.
ApplicationUpdate UpdateRegisteredApplication(RegistryStore& store, const ApplicationRoots& roots,
                                              const ApplicationInfo& info, const std::vector<std::wstring>& extensions);

// How an unquoted command is cut. AtFirstBlank: the text up to the first
// blank, from the command's first character, which is what deciding whether
// a command is the player's own needs (a command we did not write is
// another program's). ThroughExe: leading blanks skipped, then the text
// through ".exe" where there is one, else up to the first blank: the best
// guess of the program file of a command someone wrote by hand, for naming it.
enum class UnquotedCommand { AtFirstBlank, ThroughExe };

// The program an open command starts: the quoted first part, or the unquoted
// text cut as `cut` says.
std::wstring ProgramOfCommand(const std::wstring& command, UnquotedCommand cut = UnquotedCommand::AtFirstBlank);

} // namespace brellin
