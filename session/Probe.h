#pragma once
// Whether the player already owns a format, and which icon library the
// earlier associations used.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assoc/AssocScope.h"
#include "assoc/RegistryStore.h"
#include "catalogue/FormatType.h"

namespace brellin {

// The icon library of earlier associations is taken once per page, from the
// first associated format probed, whether or not its DefaultIcon can be read.
struct IconLibraryDetection {
    std::wstring m_iconLibrary = L"micons.dll";
    bool m_iconLibraryDetected = false;
};

// True while mplayer.<extension> has a readable default value, read where
// Windows shows the key (ClassesShown.h).
bool ProbeAssociation(RegistryStore& store, const std::wstring& extension, IconLibraryDetection& detection);

// A program key "mplayer." + extension found in the per-user classes or HKCR.
struct ProgramKeyFormat {
    std::wstring extension;   // as the key is named
    std::wstring description; // the key's default value
    std::wstring openCommand; // its "shell\open\command" default, empty when missing
    std::wstring defaultIcon; // its "DefaultIcon" default, empty when missing
};

// Whether a program key counts only with a default value (the probe: a key
// without one shows nothing), or by its name alone (restore: such a key is
// ours to remove all the same; only the extension is then read).
enum class ProgramKeyDefault { Required, Optional };

// Every program key "mplayer." + extension with a default value whose
// extension `listed` does not claim, per-user keys first (each extension once),
// in the registry's order. The registry
// lists subkeys in the order of their upper-cased names, so the keys with that
// prefix are one run of the class root's subkeys, found by bisection and then
// read in one pass.
std::vector<ProgramKeyFormat> FindProgramKeys(RegistryStore& store,
                                              const std::function<bool(const std::wstring&)>& listed,
                                              ProgramKeyDefault defaultValue = ProgramKeyDefault::Required);

// The same in one class root only.
std::vector<ProgramKeyFormat> FindProgramKeysIn(RegistryStore& store, const ClassRoot& classes,
                                                const std::function<bool(const std::wstring&)>& listed);

// The type a program key's open command stands for: "-playlist" playlist,
// "--Open FlashPlayer" Flash, "--Open MediaPlayer" or "tools\mplayerc.exe"
// DirectShow, else video.
FormatType TypeIndexOfCommand(const std::wstring& command);
// The type of a user format's program key: its command's, where that tells;
// otherwise audio when its icon is the user audio icon (",36"), else video.
FormatType TypeOfProgramKey(const ProgramKeyFormat& key);

// "C:\P\skin\micons2.dll,13" -> "micons2.dll"; without a backslash the text
// before the first comma.
std::wstring IconLibraryNameOf(const std::wstring& defaultIcon);

// Row background of a built-in row by its type: video, audio, playlist,
// anything else. 0x00BBGGRR like a COLORREF.
std::uint32_t RowBackgroundOf(FormatType type);

} // namespace brellin
