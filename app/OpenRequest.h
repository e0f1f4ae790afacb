#pragma once
// "brellin.exe --Open FlashPlayer FILE" and "--Open MediaPlayer FILE": what
// Explorer runs for a Flash or DirectShow format associated with the player.
// The tool then only hands the file to the player:
//   if (auto file = OpenRequestOf(SplitCommandLine(GetCommandLineW())))
//       return HandOffToPlayer(*file);            // no page, no single-instance marker
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assoc/Registration.h"

namespace brellin {

// The arguments of a command line as the C runtime splits them: the program
// name up to its closing quotation mark or the first blank; then blanks part
// arguments outside quotation marks, 2n backslashes before a quotation mark
// give n and the mark toggles quoting, 2n+1 give n and a literal mark, and ""
// inside quotation marks is a literal mark.
std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

// The file of exactly "--Open FlashPlayer FILE" or "--Open MediaPlayer FILE"
// (args[0] is the program); nothing for any other command line.
std::optional<std::wstring> OpenRequestOf(const std::vector<std::wstring>& args);

// The player's command line for the file, as an ordinary association of the
// file's extension has it; nothing for a file name that cannot be passed on
// as one quoted argument (empty, a quotation mark, a control character).
// settings needs m_mplayerPath, m_programDir and m_specialConfigPresent.
std::optional<std::wstring> HandOffCommandLine(const AssocSettings& settings, const std::wstring& file);

} // namespace brellin
