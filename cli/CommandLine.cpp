/*
 * Reads the arguments in two steps: options are recognised wherever they stand, and the remaining
 * words are then taken by position, first the command, then its file or extensions. Nothing is
 * thrown or printed; a usage error is stored in the request. Only the first error is kept, so the
 * order of the checks decides which message the user sees. Help and version return before a
 * command is required.
 */
#include "cli/CommandLine.h"

#include "base/Strings.h"
#include "cli/CliTexts.h"

namespace brellin {
namespace {

struct NamedCommand {
    const wchar_t* name;
    CliCommand command;
};
constexpr NamedCommand kCommands[] = {
    {L"list", CliCommand::List},
    {L"associate", CliCommand::Associate},
    {L"unassociate", CliCommand::Unassociate},
    {L"restore", CliCommand::Restore},
    {L"export-reg", CliCommand::ExportReg},
    {L"export-defaults", CliCommand::ExportDefaults},
};

bool TakesSelection(CliCommand c)
{
    return c == CliCommand::Associate || c == CliCommand::Unassociate || c == CliCommand::ExportReg ||
           c == CliCommand::ExportDefaults;
}

// Parsing goes on after an error, and later ones are dropped here. "associate --bad" fails twice,
// for the unknown option and then for the missing selection, and reports "--bad".
void Fail(CliRequest& r, unsigned text, const std::wstring& argument, const std::wstring& argument2 = {})
{
    if (r.errorText != 0)
        return;
    r.errorText = text;
    r.errorArgument = argument;
    r.errorArgument2 = argument2;
}

} // namespace

const wchar_t* CommandName(CliCommand c)
{
    for (const auto& [name, command] : kCommands)
        if (command == c)
            return name;
    return L"";
}

CliRequest ParseCommandLine(const std::vector<std::wstring>& args)
{
    CliRequest r;
    std::vector<std::wstring> words;
    std::vector<std::wstring> selectionOptions;
    for (const std::wstring& arg : args) {
        // Options match in any ASCII case, while arg keeps its spelling for messages and file
        // names. A lone "-" is no option, as the test below wants more than one character, and
        // becomes a word.
        const std::wstring lower = LowerAscii(arg);
        if (lower == L"--help" || lower == L"-h" || lower == L"/?" || lower == L"-?")
            r.help = true;
        else if (lower == L"--version")
            r.version = true;
        else if (lower == L"--json")
            r.json = true;
        else if (lower == L"--dry-run")
            r.dryRun = true;
        else if (lower == L"--quiet")
            r.quiet = true;
        else if (lower == L"--machine")
            r.machine = true;
        else if (lower == L"--user")
            r.user = true;
        else if (lower == L"--all" || lower == L"--video" || lower == L"--audio" || lower == L"--playlist") {
            // Kept in the order given, so that a command without a selection can name the first
            // one in its error.
            selectionOptions.push_back(lower);
            r.selection.all |= lower == L"--all";
            r.selection.video |= lower == L"--video";
            r.selection.audio |= lower == L"--audio";
            r.selection.playlist |= lower == L"--playlist";
        } else if (arg.size() > 1 && arg[0] == L'-')
            Fail(r, kCliUnknownOption, arg);
        else
            words.push_back(arg);
    }
    // Only the first word can be this "help"; in "associate help" it is an extension. After the
    // erase, "help list" and "list --help" leave the same words.
    if (!words.empty() && LowerAscii(words[0]) == L"help") {
        r.help = true;
        words.erase(words.begin());
    }
    if (r.help) {
        // Help wins over everything else: a command's own for a command it
        // knows, the whole usage otherwise.
        r.errorText = 0;
        // An unknown word leaves the command at None, which stands for the whole usage.
        if (!words.empty())
            for (const auto& [name, command] : kCommands)
                if (LowerAscii(words[0]) == name)
                    r.command = command;
        return r;
    }
    // Unlike help, version keeps an unknown-option error recorded above.
    if (r.version)
        return r;
    if (words.empty()) {
        Fail(r, kCliNoCommand, L"");
        return r;
    }
    const std::wstring commandWord = LowerAscii(words[0]);
    for (const auto& [name, command] : kCommands)
        if (commandWord == name)
            r.command = command;
    if (r.command == CliCommand::None) {
        Fail(r, kCliUnknownCommand, words[0]);
        return r;
    }
    // Index of the first word not yet used. "export-reg out.reg .MP3 avi" puts "out.reg" in file,
    // moves next to 2, and yields the extensions "mp3" and "avi".
    size_t next = 1;
    if (r.command == CliCommand::ExportReg || r.command == CliCommand::ExportDefaults) {
        if (words.size() < 2)
            Fail(r, r.command == CliCommand::ExportReg ? kCliNoFile : kCliNoDefaultsFile, L"");
        else
            r.file = words[next++];
    }
    for (; next < words.size(); ++next) {
        // List and Restore take no words after the command; the first surplus one is named.
        if (!TakesSelection(r.command)) {
            Fail(r, kCliExtraArgument, words[next]);
            continue;
        }
        std::wstring extension = words[next];
        // One leading dot goes; a lone "." stays as it is. Repeated extensions are not merged.
        if (extension.size() > 1 && extension[0] == L'.')
            extension.erase(0, 1);
        r.selection.extensions.push_back(LowerAscii(extension));
    }
    const std::wstring command = CommandName(r.command);
    if (!TakesSelection(r.command) && !selectionOptions.empty())
        Fail(r, kCliOptionNotHere, selectionOptions[0], command);
    if (r.json && r.command != CliCommand::List)
        Fail(r, kCliOptionNotHere, L"--json", command);
    if (r.dryRun && (r.command == CliCommand::List || r.command == CliCommand::ExportReg ||
                     r.command == CliCommand::ExportDefaults))
        Fail(r, kCliOptionNotHere, L"--dry-run", command);
    // The two scopes exclude each other; the second option fills the place where the other checks
    // name the command.
    if (r.machine && r.user)
        Fail(r, kCliOptionNotHere, L"--machine", L"--user");
    // The file is for other computers; the scope there is the administrator's.
    if (r.command == CliCommand::ExportDefaults && (r.machine || r.user))
        Fail(r, kCliOptionNotHere, r.machine ? L"--machine" : L"--user", command);
    // Comes last, so a missing selection is reported only when nothing else was wrong. A bare
    // "associate" never means all formats: that takes "--all".
    if (TakesSelection(r.command) && r.selection.Empty())
        Fail(r, kCliNoSelection, L"");
    return r;
}

} // namespace brellin
