// How brellinc reads its arguments.
#include <gtest/gtest.h>

#include "base/Strings.h"
#include "cli/CliTexts.h"
#include "cli/CommandLine.h"

using namespace brellin;

// Runs ParseCommandLine over tables of argument lists and compares the request it returns, field
// by field, with the row's expectation. A good line leaves errorText at 0; a faulty one gives the
// id of a text and, where one argument is to blame, that argument. The last test turns to the
// texts themselves: how FillIn puts arguments into them, and that the built-in source has one for
// each id in the range. The tests share no state, so a new case is just a new row.
TEST(CommandLine, ReadsCommandsSelectionsAndOptions)
{
    // The five flags at the end of a row are positional, in the order all, video, json, dryRun,
    // quiet. Reordering them here changes what every row means without a compile error.
    struct Case {
        std::vector<std::wstring> args;
        CliCommand command;
        std::vector<std::wstring> extensions;
        bool all, video, json, dryRun, quiet;
    } cases[] = {
        {{L"list"}, CliCommand::List, {}, false, false, false, false, false},
        {{L"LIST", L"--json"}, CliCommand::List, {}, false, false, true, false, false},
        {{L"--quiet", L"associate", L"--video", L".AVI", L"mkv"}, CliCommand::Associate, {L"avi", L"mkv"},
         false, true, false, false, true},
        {{L"unassociate", L"--all", L"--dry-run"}, CliCommand::Unassociate, {}, true, false, false, true, false},
        {{L"restore", L"--dry-run"}, CliCommand::Restore, {}, false, false, false, true, false},
        {{L"export-reg", L"out.reg", L"mp3"}, CliCommand::ExportReg, {L"mp3"}, false, false, false, false, false},
        {{L"export-defaults", L"d.xml", L"--video", L".MKV", L"--quiet"}, CliCommand::ExportDefaults, {L"mkv"}, false,
         true, false, false, true},
    };
    for (const Case& c : cases) {
        const CliRequest r = ParseCommandLine(c.args);
        // Needs at least one argument in each row of this table; the rows without arguments are in
        // the next test.
        SCOPED_TRACE(ToUtf8(c.args[0]));
        EXPECT_EQ(r.errorText, 0u) << ToUtf8(r.errorArgument);
        EXPECT_EQ(r.command, c.command);
        // Extensions come back in lower case without their dot, so .AVI becomes avi. The file name
        // after an export command is not among them: out.reg mp3 gives just mp3.
        EXPECT_EQ(r.selection.extensions, c.extensions);
        EXPECT_EQ(r.selection.all, c.all);
        EXPECT_EQ(r.selection.video, c.video);
        EXPECT_EQ(r.json, c.json);
        EXPECT_EQ(r.dryRun, c.dryRun);
        EXPECT_EQ(r.quiet, c.quiet);
    }
    // Unlike extensions, the file name keeps its case, spaces and backslashes.
    EXPECT_EQ(ParseCommandLine({L"export-reg", L"My File.reg", L"--all"}).file, L"My File.reg");
    EXPECT_EQ(ParseCommandLine({L"export-defaults", L"C:\\deploy\\all.xml", L"--all"}).file, L"C:\\deploy\\all.xml");
    const CliRequest user = ParseCommandLine({L"associate", L"--USER", L"avi"});
    EXPECT_TRUE(user.user && !user.machine && user.errorText == 0);
    const CliRequest machine = ParseCommandLine({L"restore", L"--machine"});
    EXPECT_TRUE(machine.machine && !machine.user && machine.errorText == 0);
}

TEST(CommandLine, NamesTheFirstMistake)
{
    // The argument is empty when the mistake is something left out, such as a command, a selection
    // or a file. Otherwise it is the offending word as typed.
    struct Case {
        std::vector<std::wstring> args;
        unsigned error;
        std::wstring argument;
    } cases[] = {
        {{}, kCliNoCommand, L""},
        {{L"--quiet"}, kCliNoCommand, L""},
        {{L"assoc"}, kCliUnknownCommand, L"assoc"},
        {{L"associate", L"--system", L"--all"}, kCliUnknownOption, L"--system"},
        {{L"associate", L"--machine", L"--all", L"--user"}, kCliOptionNotHere, L"--machine"},
        {{L"associate"}, kCliNoSelection, L""},
        {{L"export-reg"}, kCliNoFile, L""},
        {{L"export-reg", L"f.reg"}, kCliNoSelection, L""},
        {{L"restore", L"avi"}, kCliExtraArgument, L"avi"},
        {{L"list", L"--all"}, kCliOptionNotHere, L"--all"},
        {{L"associate", L"avi", L"--json"}, kCliOptionNotHere, L"--json"},
        {{L"list", L"--dry-run"}, kCliOptionNotHere, L"--dry-run"},
        {{L"export-reg", L"f.reg", L"--all", L"--dry-run"}, kCliOptionNotHere, L"--dry-run"},
        {{L"export-defaults"}, kCliNoDefaultsFile, L""},
        {{L"export-defaults", L"d.xml"}, kCliNoSelection, L""},
        {{L"export-defaults", L"d.xml", L"--all", L"--dry-run"}, kCliOptionNotHere, L"--dry-run"},
        {{L"export-defaults", L"d.xml", L"--all", L"--machine"}, kCliOptionNotHere, L"--machine"},
        {{L"export-defaults", L"d.xml", L"--user", L"avi"}, kCliOptionNotHere, L"--user"},
    };
    for (const Case& c : cases) {
        const CliRequest r = ParseCommandLine(c.args);
        EXPECT_EQ(r.errorText, c.error) << (c.args.empty() ? "" : ToUtf8(c.args[0]));
        EXPECT_EQ(r.errorArgument, c.argument);
    }
    // Help wins over everything else.
    EXPECT_TRUE(ParseCommandLine({L"bogus", L"--help"}).help);
    // Without --help the unknown command would be an error, as the assoc row shows.
    EXPECT_EQ(ParseCommandLine({L"bogus", L"--help"}).errorText, 0u);
}

TEST(CliTexts, FillInReplacesItsArgumentsOnceAndEveryTextIsBuiltIn)
{
    // Inserted text is not scanned again, so the %1 that arrives inside 100%1 stays.
    EXPECT_EQ(FillIn(L"%1: failed: %2", {L"avi", L"100%1"}), L"avi: failed: 100%1");
    // A marker with no matching argument is left as it stands.
    EXPECT_EQ(FillIn(L"%1 and %3", {L"a"}), L"a and %3");
    // Relies on the ids being consecutive between these two; an id outside that range is not
    // checked here.
    for (unsigned id = kCliUsage; id <= kCliExtraArgument; ++id)
        EXPECT_FALSE(CliBuiltinTextSource().Load(id).empty()) << id;
}
