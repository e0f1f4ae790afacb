#pragma once
// Associating one format with the player, or giving it back to its previous
// handler. Every change goes through CReg on the given store; files and the
// running program's path come from the given FileSystem.
//   AssocSettings s = ...;   // copied from the page before the walk
//   RegisterMediaFormat(store, fs, s, L"avi", L"AVI clip", L"1", false, true);
#include <string>

#include "assoc/AssocScope.h"
#include "assoc/RegistryStore.h"
#include "base/Platform.h"

namespace brellin {

// The page's values that the registrations read.
struct AssocSettings {
    std::wstring m_mplayerPath;          // full path of "mplayer.exe"
    std::wstring m_programDir;           // the tool's directory, with a trailing backslash
    std::wstring m_iconLibrary;          // absolute path of the chosen icon library
    std::wstring m_mpcPath;              // m_programDir + "tools\mplayerc.exe"
    bool m_specialConfigPresent = false; // m_programDir + "SpecialConfig" exists
    int m_rightMenuOpen = 1;             // "Open with MPlayer"
    int m_rightMenuPlay = 0;             // "Play in MPlayer"
    int m_dshowToMpc = 0;                // "DirectShow Media Associate to MPC"
    std::wstring m_textUse;              // the localized words of the verb captions
    std::wstring m_textOpen;
    std::wstring m_textPlay;
    AssocScope m_scope = AssocScope::Machine; // where the class keys go (AssocScope.h)
};

// What happened to one row beyond the result: a step the registry refused
// (with the registry's error for the first), and, in user scope, a format
// that stays associated for all users because only an administrator may
// change that.
struct RowOutcome {
    bool failed = false;
    bool gaveBack = false; // un-associating found something of the association and undid it
    long error = kRegOk;
    bool machineWide = false;
};

// The player's command line for a file of this extension, as an ordinary
// format's open verb runs it: the quoted player, "-include" with the
// extension's SpecialConfig file when that folder exists, then the quoted
// target ("%1" in the registry), after "-playlist" for a playlist.
std::wstring PlayerCommandLine(const AssocSettings& settings, const std::wstring& extension, bool playlist,
                               const std::wstring& target);

// The names an association uses for an extension (without the dot).
inline const wchar_t kProgramKeyPrefix[] = L"mplayer.";
inline const wchar_t kBackupValueName[] = L"mplayer backup";
inline std::wstring ExtensionKeyOf(const std::wstring& extension) { return L"." + extension; }
inline std::wstring ProgramKeyOf(const std::wstring& extension) { return kProgramKeyPrefix + extension; }
// Under HKEY_CURRENT_USER.
inline std::wstring ExplorerKeyOf(const std::wstring& extension)
{
    return L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." + extension;
}

// An ordinary format (video, audio, playlist). Ticked: the player becomes the
// handler and the previous one is kept in "mplayer backup" (a copy of the
// value, type and bytes); false only when the "shell" default, the open
// command or the extension's default could not be written, or the previous
// handler could not be kept (the extension is then left as it was). Not
// ticked: the previous handler comes back while the extension still names
// the program key (or nothing), a newer handler set by another program stays;
// the backup goes once it is back or overtaken, and the program key goes;
// always true.
// The Explorer entries change (OpenWithProgids added, UserChoice deleted) only
// once the extension names the program key, so a failed association keeps the
// user's own choice. In user scope everything is per-user: the backup is the
// per-user extension key's own default, a per-user extension key left empty by
// un-associating goes (it would hide the machine-wide one), and a format
// associated only machine-wide is left alone and flagged in the outcome.
bool RegisterMediaFormat(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                         const std::wstring& extension, const std::wstring& description,
                         const std::wstring& iconCode, bool playlist, bool ticked,
                         RowOutcome* outcome = nullptr);

// A Flash row (flash) or a DirectShow row: the handler is this program with
// "--Open FlashPlayer" / "--Open MediaPlayer", or Media Player Classic for
// DirectShow when m_dshowToMpc is set. Results as above.
bool RegisterSpecialFormat(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                           const std::wstring& extension, const std::wstring& description,
                           const std::wstring& iconCode, bool ticked, bool flash, RowOutcome* outcome = nullptr);

} // namespace brellin
