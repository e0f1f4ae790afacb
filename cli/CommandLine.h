#pragma once
// The arguments of brellinc, read into a request; nothing is looked up here.
//   CliRequest r = ParseCommandLine({L"associate", L"--video", L"mp3"});
//   r.command == CliCommand::Associate; r.selection.video; r.selection.extensions == {L"mp3"}
#include <string>
#include <vector>

namespace brellin {

enum class CliCommand { None, List, Associate, Unassociate, Restore, ExportReg, ExportDefaults };

struct Selection {
    bool all = false;
    bool video = false;
    bool audio = false;
    bool playlist = false;
    std::vector<std::wstring> extensions; // as given, a leading "." removed
    bool Empty() const { return !all && !video && !audio && !playlist && extensions.empty(); }
};

struct CliRequest {
    CliCommand command = CliCommand::None;
    Selection selection;
    std::wstring file; // export-reg, export-defaults
    bool json = false;
    bool dryRun = false;
    bool quiet = false;
    bool help = false;        // with command set: that command's help ("help COMMAND", "COMMAND --help")
    bool version = false;
    // --machine / --user: the scope forced, else pz.ini's "assos_scope" decides.
    bool machine = false;
    bool user = false;
    // A usage error: the text id and its argument; 0 when the request is good.
    unsigned errorText = 0;
    std::wstring errorArgument;
    std::wstring errorArgument2;
};

CliRequest ParseCommandLine(const std::vector<std::wstring>& args);
// The command's word on the command line ("export-reg"); empty for None.
const wchar_t* CommandName(CliCommand command);

} // namespace brellin
