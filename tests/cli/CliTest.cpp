// The commands, selections and exit codes of brellinc on a registry under test.
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "RegImport.h"
#include "assoc/AssociateRows.h"
#include "assoc/CReg.h"
#include "assoc/MemoryRegistry.h"
#include "base/Strings.h"
#include "catalogue/Catalogue.h"
#include "cli/RegFile.h"
#include "res/version.h"
#include "session/FormatRows.h"
#include "session/Probe.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Runs its tests once for each kind of store it is instantiated with. The helpers read and write
// that store directly, so what a command reports can be held against what the registry really
// contains.
class CliCommands : public CliTest {
protected:
    // Uses the session's probe instead of comparing keys by hand. The icon library that the probe
    // also reports is of no interest here.
    bool Associated(const std::wstring& extension)
    {
        IconLibraryDetection ignored;
        return ProbeAssociation(store(), extension, ignored);
    }
    // A missing default value gives "(none)", so it cannot be mistaken for an empty one or for a
    // handler the tests set.
    std::wstring Default(const std::wstring& extension)
    {
        CReg reg(store());
        return reg.QueryString(L"." + extension, L"") ? reg.Text() : L"(none)";
    }
    void Put(const std::wstring& path, const std::wstring& name, const std::wstring& text)
    {
        WriteRaw(store(), RegRoot::ClassesRoot, path, name, kRegSz, Utf16(text));
    }
    // Previous handlers and other programs' entries around the formats.
    void Neighbours()
    {
        // avi gets a handler with an open command, mp3 and m3u only a name. No command in these
        // tests names .xyz, so it stands for an entry that has to survive untouched.
        PutTexts(store(), RegRoot::ClassesRoot, L"",
                 {{L".avi", L"", L"aviFile"}, {L"aviFile\\shell\\open\\command", L"", L"player.exe \"%1\""},
                  {L".mp3", L"", L"mp3File"}, {L".m3u", L"", L"m3uFile"}, {L".xyz", L"", L"xyzFile"}});
    }
};
BRELLIN_INSTANTIATE_FOR_STORES(CliCommands);

TEST_P(CliCommands, AssociateAllWritesWhatTheDialogsAllAndAssociateWrites)
{
    // Adds what a plain catalogue lacks: a user format, a second row for the built-in avi, a
    // DirectShow row and the right-menu option.
    settings = "[assoc]\nassos_video=mkv2=my video,avi=second avi\nassos_dshow=dsx=direct show\n"
               "assos_rightmenu2=yes\n";
    fs.files.insert(L"C:\\Player\\tools\\mplayerc.exe");
    Neighbours();
    // The dialog works on a registry of its own, filled by hand with the same entries as
    // Neighbours. A change there has to be made here too, or the snapshots differ from the start.
    MemoryRegistry dialog;
    WriteRaw(dialog, RegRoot::ClassesRoot, L".avi", L"", kRegSz, Utf16(L"aviFile"));
    WriteRaw(dialog, RegRoot::ClassesRoot, L"aviFile\\shell\\open\\command", L"", kRegSz, Utf16(L"player.exe \"%1\""));
    for (const auto* ext : {L".mp3", L".m3u", L".xyz"})
        WriteRaw(dialog, RegRoot::ClassesRoot, ext, L"", kRegSz,
                 Utf16(std::wstring(ext).substr(1) + L"File"));

    // With --quiet a successful run prints nothing, which the next check relies on.
    ASSERT_EQ(Run({L"associate", L"--all", L"--quiet"}), kExitDone) << ToUtf8(output.err);
    EXPECT_EQ(output.out, L"");

    // The dialog: every row ticked (of the two "avi" rows, the first acts).
    DialogAssociate(dialog, [](const FormatRow&) { return true; });

    // Whole snapshots are compared, so a key too many is noticed just like a missing one.
    const Snapshot expected = TakeSnapshot(dialog);
    const Snapshot actual = TakeSnapshot(store());
    EXPECT_EQ(expected, actual) << DescribeDifference(expected, actual);
}

TEST_P(CliCommands, SelectionsTouchOnlyTheirFormats)
{
    // Each user format joins the group of its setting, so ape has to follow --audio and wpl
    // --playlist, while spl is reached by its own name.
    settings = "assos_audio=ape=monkey audio\nassos_playlist=wpl=windows playlist\nassos_flash=spl=future splash\n";
    struct Case {
        const char* what;
        std::vector<std::wstring> args;
        std::vector<std::wstring> associated;
        std::vector<std::wstring> untouched;
    } cases[] = {
        {"video group", {L"--video"}, {L"3gp", L"avi", L"wmv"}, {L"aac", L"m3u", L"swf", L"ape"}},
        {"audio group with user formats", {L"--audio"}, {L"aac", L"wma", L"ape"}, {L"avi", L"wpl", L"swf"}},
        {"playlists", {L"--playlist"}, {L"m3u", L"pls", L"wpl"}, {L"avi", L"mp3", L"spl"}},
        {"extensions, a dot and upper case", {L".AVI", L"spl", L"Mp3"}, {L"avi", L"spl", L"mp3"}, {L"mkv", L"ape"}},
        {"a group and an extension", {L"--playlist", L"swf"}, {L"m3u", L"swf"}, {L"avi", L"spl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> args = {L"associate"};
        // The selection follows the command, which leaves args[0] free to be exchanged for
        // unassociate further down.
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(args), kExitDone) << ToUtf8(output.err);
        for (const auto& ext : c.associated)
            EXPECT_TRUE(Associated(ext)) << ToUtf8(ext);
        for (const auto& ext : c.untouched)
            EXPECT_FALSE(Associated(ext)) << ToUtf8(ext);

        // Also clears the way for the next case, since the store is not emptied in between: ape is
        // associated by the audio case, and a later case expects it untouched.
        args[0] = L"unassociate";
        EXPECT_EQ(Run(args), kExitDone) << ToUtf8(output.err);
        for (const auto& ext : c.associated)
            EXPECT_FALSE(Associated(ext)) << ToUtf8(ext);
    }
}

TEST_P(CliCommands, UnassociateLeavesOtherFormatsAssociated)
{
    Neighbours();
    // Starts from everything associated, so the checks below can tell the selected formats from
    // those that must stay.
    ASSERT_EQ(Run({L"associate", L"--all"}), kExitDone);
    EXPECT_EQ(Run({L"unassociate", L"avi", L"--audio"}), kExitDone);
    // Giving back means that the handler from Neighbours is the default again, not merely that
    // ours is gone.
    EXPECT_EQ(Default(L"avi"), L"aviFile");
    EXPECT_EQ(Default(L"mp3"), L"mp3File");
    EXPECT_TRUE(Associated(L"mkv"));
    EXPECT_TRUE(Associated(L"m3u"));
    EXPECT_EQ(Default(L"m3u"), L"mplayer.m3u");
    EXPECT_NE(output.out.find(L"17"), std::wstring::npos) << ToUtf8(output.out); // 1 + 16 audio formats
}

TEST_P(CliCommands, DryRunWritesNothingAndShowsExactlyWhatIsThenWritten)
{
    settings = "assos_video=mkv2=my video\nassos_rightmenu2=1\n";
    // For each command the test takes the dry run's text, lets the command really run, then
    // rebuilds the start and applies the text to it. Both ways have to end in the same registry.
    for (const std::vector<std::wstring>& args :
         {std::vector<std::wstring>{L"associate", L"--all"}, {L"unassociate", L"--video", L"mp3"}, {L"restore"}}) {
        SCOPED_TRACE(ToUtf8(args[0]));
        // The round before left its replayed result in the store.
        Clear(store());
        Neighbours();
        // A half-associated start: some formats ours, one with a play verb to remove.
        ASSERT_EQ(Run({L"associate", L"avi", L"mp3", L"mkv2"}), kExitDone);
        // A program key that no row names, with an extension pointing to it. Of the three commands
        // only restore looks for such keys.
        Put(L"mplayer.orphan\\shell\\open\\command", L"", L"old");
        Put(L".orphan", L"", L"mplayer.orphan");
        const Snapshot before = TakeSnapshot(store());

        std::vector<std::wstring> dry = args;
        dry.push_back(L"--dry-run");
        ASSERT_EQ(Run(dry), kExitDone) << ToUtf8(output.err);
        // Kept as a copy, because the real run replaces output before the text is applied.
        const std::wstring text = output.out;
        EXPECT_TRUE(text.starts_with(L"Windows Registry Editor Version 5.00\n")) << ToUtf8(text);
        EXPECT_EQ(TakeSnapshot(store()), before) << "a dry run wrote";

        ASSERT_EQ(Run(args), kExitDone) << ToUtf8(output.err);
        const Snapshot after = TakeSnapshot(store());

        // The printed changes, applied to the start, give what the run wrote.
        Clear(store());
        // The same steps in the same order as at the top of the loop. The text holds only changes,
        // so it gives the right result only on the start it was made for.
        Neighbours();
        ASSERT_EQ(Run({L"associate", L"avi", L"mp3", L"mkv2"}), kExitDone);
        Put(L"mplayer.orphan\\shell\\open\\command", L"", L"old");
        Put(L".orphan", L"", L"mplayer.orphan");
        // Applied with plain LF line ends, just as printed.
        ASSERT_TRUE(ApplyRegText(store(), text)) << ToUtf8(text);
        const Snapshot replayed = TakeSnapshot(store());
        EXPECT_EQ(replayed, after) << DescribeDifference(after, replayed) << ToUtf8(text);
    }
}

TEST_P(CliCommands, ExportRegWritesTheDryRunAsUtf16WithAByteOrderMark)
{
    Neighbours();
    ASSERT_EQ(Run({L"associate", L"--video", L"--dry-run"}), kExitDone);
    std::wstring dry;
    // The file has CRLF line ends where the console has LF; apart from that the two texts must
    // agree.
    for (const wchar_t c : output.out)
        dry += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
    const Snapshot before = TakeSnapshot(store());

    ASSERT_EQ(Run({L"export-reg", L"C:\\out\\video.reg", L"--video"}), kExitDone) << ToUtf8(output.err);
    EXPECT_EQ(TakeSnapshot(store()), before);
    // Asserted first, because looking up a missing path with [] would add an empty entry instead
    // of failing.
    ASSERT_EQ(written.count(L"C:\\out\\video.reg"), 1u);
    // Compared byte for byte with the dry run of the same selection, so the export cannot drift
    // away from what associate would write.
    EXPECT_EQ(written[L"C:\\out\\video.reg"], RegFileBytes(dry));
    EXPECT_TRUE(written[L"C:\\out\\video.reg"].starts_with("\xFF\xFEW\0i\0n\0"));
    // A previous handler is kept in the file too.
    EXPECT_NE(dry.find(L"[HKEY_LOCAL_MACHINE\\Software\\Classes\\.avi]\r\n@=\"mplayer.avi\"\r\n\"mplayer backup\"=\"aviFile\"\r\n"),
              std::wstring::npos)
        << ToUtf8(dry);

    // A file that cannot be written gives kExitFailed and the system's reason, here 5 for access
    // denied, and the registry stays as it was.
    EXPECT_EQ(Run({L"export-reg", L"C:\\denied\\x.reg", L"--all"}), kExitFailed);
    EXPECT_NE(output.err.find(L"system error 5"), std::wstring::npos) << ToUtf8(output.err);
    EXPECT_EQ(TakeSnapshot(store()), before);
}

TEST_P(CliCommands, BadInputWritesNothingAndGivesItsExitCode)
{
    // Both rows exist in the settings, yet naming them is answered with kCliBadExtension. An
    // extension that no row has, such as qqq, gets kCliUnknownFormat.
    settings = "assos_video=toolongx=too long,a/b=slash\n";
    Neighbours();
    const Snapshot before = TakeSnapshot(store());
    struct Case {
        const char* what;
        std::vector<std::wstring> args;
        int exitCode;
        unsigned text; // the message it starts with
        // The two flags default to false, so only the last three cases have to set them.
        bool noPlayer = false;
        bool unreadable = false;
    } cases[] = {
        {"no command", {}, kExitUsage, kCliNoCommand},
        {"unknown command", {L"associat"}, kExitUsage, kCliUnknownCommand},
        {"unknown option", {L"associate", L"--al"}, kExitUsage, kCliUnknownOption},
        {"unknown extension", {L"associate", L"avi", L"qqq"}, kExitUsage, kCliUnknownFormat},
        {"too long an extension", {L"associate", L"toolongx"}, kExitUsage, kCliBadExtension},
        {"forbidden character", {L"unassociate", L"a/b"}, kExitUsage, kCliBadExtension},
        {"nothing selected", {L"associate", L"--quiet"}, kExitUsage, kCliNoSelection},
        {"export without a file", {L"export-reg"}, kExitUsage, kCliNoFile},
        {"list with a selection", {L"list", L"--video"}, kExitUsage, kCliOptionNotHere},
        {"restore with an extension", {L"restore", L"avi"}, kExitUsage, kCliExtraArgument},
        {"json outside list", {L"associate", L"--all", L"--json"}, kExitUsage, kCliOptionNotHere},
        {"no player", {L"associate", L"--all"}, kExitFailed, kTextNeedPlayer, true},
        {"no player, export", {L"export-reg", L"f.reg", L"--all"}, kExitFailed, kTextNeedPlayer, true},
        {"unreadable pz.ini", {L"associate", L"--all"}, kExitFailed, kCliSettingsUnreadable, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the player away for this case only; the end of the loop puts it back and resets
        // the settings flag, so the cases do not influence one another.
        if (c.noPlayer)
            fs.files.erase(L"C:\\Player\\mplayer.exe");
        settingsUnreadable = c.unreadable;
        EXPECT_EQ(Run(c.args), c.exitCode);
        EXPECT_TRUE(Shows(output.err, texts.Load(c.text))) << ToUtf8(output.err);
        // The usage is expected after a wrong command line. A failure with kExitFailed is not held
        // to this.
        if (c.exitCode == kExitUsage) {
            EXPECT_NE(output.err.find(texts.Load(kCliUsage)), std::wstring::npos);
        }
        EXPECT_EQ(output.out, L"");
        EXPECT_TRUE(written.empty());
        // The snapshot is taken once for all cases, as none may write. In "associate avi qqq" the
        // first format is valid and still not written, so the whole selection has to be checked
        // before the first change.
        EXPECT_EQ(TakeSnapshot(store()), before);
        fs.files.insert(L"C:\\Player\\mplayer.exe");
        settingsUnreadable = false;
    }
    // Without the player, formats can still be given back.
    fs.files.erase(L"C:\\Player\\mplayer.exe");
    // Giving back needs only what the registry has kept, so the missing player does not matter
    // here.
    EXPECT_EQ(Run({L"unassociate", L"--all"}), kExitDone);
    EXPECT_EQ(Run({L"restore"}), kExitDone);
    // Settings rows that cannot be registered are passed over with a word, as the dialog passes them.
    fs.files.insert(L"C:\\Player\\mplayer.exe");
    // Selected through their group, the two unusable rows do not spoil the run: it ends with
    // kExitDone and mentions them. Naming one directly, as in the cases above, is a usage error.
    EXPECT_EQ(Run({L"associate", L"--video"}), kExitDone);
    EXPECT_NE(output.err.find(L"toolongx"), std::wstring::npos);
    EXPECT_NE(output.err.find(L"a/b"), std::wstring::npos);
}

TEST_P(CliCommands, HelpGoesToStandardOutput)
{
    // The three spellings have to give exactly the same text, with nothing on standard error.
    for (const wchar_t* help : {L"--help", L"-h", L"/?"}) {
        EXPECT_EQ(Run({help}), kExitDone);
        EXPECT_EQ(output.out, texts.Load(kCliUsage) + L"\n");
        EXPECT_EQ(output.err, L"");
    }
    // One command: its line of the usage, then its examples; asked either way.
    const struct {
        // The list mixes "help" before the command with a help option after it, and one name in
        // capitals, since commands are recognised in either case.
        std::vector<std::wstring> args;
        std::wstring line; // how the command's line of the usage starts
        unsigned examples;
    } commands[] = {
        {{L"help", L"list"}, L"list [--json]", kCliExamplesList},
        {{L"associate", L"--help"}, L"associate ", kCliExamplesAssociate},
        {{L"help", L"UNASSOCIATE"}, L"unassociate ", kCliExamplesUnassociate},
        {{L"restore", L"-h"}, L"restore ", kCliExamplesRestore},
        {{L"help", L"export-reg"}, L"export-reg ", kCliExamplesExportReg},
        {{L"export-defaults", L"/?"}, L"export-defaults ", kCliExamplesExportDefaults},
    };
    for (const auto& c : commands) {
        EXPECT_EQ(Run(c.args), kExitDone);
        EXPECT_TRUE(output.out.starts_with(c.line)) << ToUtf8(output.out);
        // The first line printed must also stand in the full usage, indented by two spaces. This
        // keeps the two texts from drifting apart.
        EXPECT_NE(texts.Load(kCliUsage).find(L"  " + output.out.substr(0, output.out.find(L'\n')) + L"\n"),
                  std::wstring::npos)
            << "the usage's own line: " << ToUtf8(output.out);
        // An empty line separates the usage line from the examples, and nothing follows them.
        EXPECT_TRUE(output.out.ends_with(L"\n\n" + texts.Load(c.examples) + L"\n")) << ToUtf8(output.out);
        EXPECT_EQ(output.err, L"");
    }
    // help with nothing it knows is the whole usage.
    EXPECT_EQ(Run({L"help"}), kExitDone);
    EXPECT_EQ(output.out, texts.Load(kCliUsage) + L"\n");
}

TEST_P(CliCommands, VersionIsTheProgramsVersion)
{
    EXPECT_EQ(Run({L"--version"}), kExitDone);
    EXPECT_EQ(output.out, L"brellinc " BRELLIN_VERSION_TEXT L"\n");
    EXPECT_EQ(output.err, L"");
    // The other arguments are still checked, so an unknown option wins over --version.
    EXPECT_EQ(Run({L"--version", L"--bogus"}), kExitUsage);
}

TEST_P(CliCommands, FormatsThatFailAreNamedWithTheSystemsReason)
{
    Neighbours();
    // Passes calls on to the store under test but refuses the keys named next, so one run contains
    // both failures and a success.
    RefusingStore refusing(store());
    // Refused below the program key, so avi fails halfway through; mp3 fails at its extension key.
    // In both cases the extension must still point to its old handler afterwards.
    refusing.Refuse(L"mplayer.avi\\shell");
    refusing.Refuse(L".mp3");
    EXPECT_EQ(RunOn(refusing, {L"associate", L"avi", L"mp3", L"mkv"}), kExitFailed);
    EXPECT_NE(output.err.find(L"avi: "), std::wstring::npos) << ToUtf8(output.err);
    EXPECT_NE(output.err.find(L"mp3: "), std::wstring::npos) << ToUtf8(output.err);
    EXPECT_NE(output.err.find(L"system error 5"), std::wstring::npos) << ToUtf8(output.err);
    // mkv comes last in the command and is still associated without a message: a failing format
    // does not stop those after it.
    EXPECT_EQ(output.err.find(L"mkv"), std::wstring::npos);
    EXPECT_TRUE(Associated(L"mkv"));
    EXPECT_EQ(Default(L"avi"), L"aviFile");
    EXPECT_EQ(Default(L"mp3"), L"mp3File");

    // Giving a format back fails when the extension cannot be pointed away from the player.
    ASSERT_EQ(Run({L"associate", L"mp3"}), kExitDone);
    // The association was made on the plain store; only giving it back meets the refusal. mkv,
    // which is not refused, is given back in the same run.
    EXPECT_EQ(RunOn(refusing, {L"unassociate", L"mp3", L"mkv"}), kExitFailed);
    EXPECT_NE(output.err.find(L"mp3: "), std::wstring::npos) << ToUtf8(output.err);
    EXPECT_FALSE(Associated(L"mkv"));
}

TEST_P(CliCommands, ListShowsEveryFormatWithItsStateAndPreviousHandler)
{
    settings = "assos_dshow=dsx=direct show\n";
    Neighbours();
    ASSERT_EQ(Run({L"associate", L"avi"}), kExitDone);
    ASSERT_EQ(Run({L"list"}), kExitDone);
    std::vector<std::wstring> lines;
    // Splits at the line ends. Text after the last newline would not be counted, so the last row
    // has to end its line too.
    for (size_t start = 0, end; (end = output.out.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(output.out.substr(start, end - start));
    // One heading, 52 built-in formats and the one from the settings make 54 lines. The last index
    // is therefore 53, which is where dsx is expected below.
    ASSERT_EQ(lines.size(), 1u + 52u + 1u);
    EXPECT_TRUE(lines[0].starts_with(texts.Load(kTextColExtension)));
    EXPECT_TRUE(lines[1].starts_with(L"3gp "));
    // The avi row, which holds both the handler kept from before and the command that now opens
    // the file.
    EXPECT_NE(lines[4].find(L"aviFile"), std::wstring::npos) << ToUtf8(lines[4]);
    EXPECT_NE(lines[4].find(L"mplayer.exe\" \"%1\""), std::wstring::npos) << ToUtf8(lines[4]);
    EXPECT_NE(lines[4].find(texts.Load(kCliYes)), std::wstring::npos);
    EXPECT_TRUE(lines[53].starts_with(L"dsx "));
    EXPECT_NE(lines[53].find(texts.Load(kTypeDirectShow)), std::wstring::npos);

    ASSERT_EQ(Run({L"list", L"--json"}), kExitDone);
    // A reference is enough here, as no further command runs and replaces output.
    const std::wstring& json = output.out;
    EXPECT_TRUE(json.starts_with(L"[\n  {\"extension\": \"3gp\""));
    EXPECT_NE(json.find(L"{\"extension\": \"avi\", \"description\": \"AVI "), std::wstring::npos);
    // Fixes the order of the fields as well as their values. The command contains quotes and
    // backslashes, which have to arrive escaped.
    EXPECT_NE(json.find(L"\"group\": \"video\", \"builtin\": true, \"associated\": true, \"passedOver\": false, "
                        L"\"scope\": \"machine\", "
                        L"\"previousHandler\": "
                        L"\"aviFile\", \"opensWith\": \"\\\"C:\\\\Player\\\\mplayer.exe\\\" \\\"%1\\\"\"}"),
              std::wstring::npos)
        << ToUtf8(json);
    EXPECT_NE(json.find(L"\"extension\": \"mp3\", \"description\": \"MPEG Layer-3 " + texts.Load(kTypeAudio) + L"\""),
              std::wstring::npos);
    // The format from the settings closes the array. What it does not have is a bare null and not
    // an empty string, so a reader can tell the two apart.
    EXPECT_NE(json.find(L"\"group\": \"directshow\", \"builtin\": false, \"associated\": false, "
                        L"\"passedOver\": false, \"scope\": \"none\", \"previousHandler\": null, \"opensWith\": null}\n]\n"),
              std::wstring::npos)
        << ToUtf8(json);
}

// A kept handler that is not text shows as its type and bytes, the same in
// the table and in JSON; text stays text.
TEST_P(CliCommands, ListShowsAPreviousHandlerOfAnyTypeReadably)
{
    // The number shown in hex(...) is the registry type in hexadecimal, so kRegQword with 11
    // appears as hex(b).
    constexpr std::uint32_t kRegExpandSz = 2, kRegBinary = 3, kRegMultiSz = 7, kRegQword = 11;
    struct Case {
        const char* what;
        std::uint32_t type;
        std::vector<std::uint8_t> bytes;
        std::wstring shown; // in the table
        std::wstring json;  // the JSON value
    } cases[] = {
        {"REG_BINARY", kRegBinary, {0x41, 0x42, 0x43, 0x00, 0x00}, L"hex(3): 41,42,43,00,00",
         L"\"hex(3): 41,42,43,00,00\""},
        {"REG_DWORD", kRegDword, {0x01, 0x00, 0x00, 0x00}, L"hex(4): 01,00,00,00", L"\"hex(4): 01,00,00,00\""},
        {"REG_QWORD", kRegQword, {0xff, 0, 0, 0, 0, 0, 0, 0x80}, L"hex(b): ff,00,00,00,00,00,00,80",
         L"\"hex(b): ff,00,00,00,00,00,00,80\""},
        {"REG_MULTI_SZ", kRegMultiSz, {0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}, L"hex(7): 61,00,00,00,62,00,00,00,00,00",
         L"\"hex(7): 61,00,00,00,62,00,00,00,00,00\""},
        {"REG_NONE without data", kRegNone, {}, L"hex(0):", L"\"hex(0):\""},
        {"REG_SZ", kRegSz, Utf16(L"mkv \"File\""), L"mkv \"File\"", L"\"mkv \\\"File\\\"\""},
        {"REG_EXPAND_SZ", kRegExpandSz, Utf16(L"%SystemRoot%\\mkv.exe"), L"%SystemRoot%\\mkv.exe",
         L"\"%SystemRoot%\\\\mkv.exe\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear(store());
        // Put there as the previous default of .mkv; associating then has to keep the type and the
        // bytes for list to show them.
        WriteRaw(store(), RegRoot::ClassesRoot, L".mkv", L"", c.type, c.bytes);
        ASSERT_EQ(Run({L"associate", L"mkv"}), kExitDone) << ToUtf8(output.err);

        ASSERT_EQ(Run({L"list"}), kExitDone);
        const size_t line = output.out.find(L"\nmkv ");
        ASSERT_NE(line, std::wstring::npos);
        const std::wstring row = output.out.substr(line + 1, output.out.find(L'\n', line + 1) - line - 1);
        // The two spaces on either side are the gaps between columns, so the value has to fill its
        // column and not merely occur inside a longer one.
        EXPECT_NE(row.find(L"  " + c.shown + L"  "), std::wstring::npos) << ToUtf8(row);

        ASSERT_EQ(Run({L"list", L"--json"}), kExitDone);
        const size_t object = output.out.find(L"{\"extension\": \"mkv\"");
        ASSERT_NE(object, std::wstring::npos);
        // Cut at the line end, as each format has a line of its own in the JSON.
        const std::wstring entry = output.out.substr(object, output.out.find(L'\n', object) - object);
        // Including the name of the next field proves that nothing follows the value.
        EXPECT_NE(entry.find(L"\"previousHandler\": " + c.json + L", \"opensWith\""), std::wstring::npos)
            << ToUtf8(entry);
    }
}

TEST_P(CliCommands, TheMp3ProgramKeyIsDescribedAsMpegLayer3)
{
    ASSERT_EQ(Run({L"associate", L"mp3"}), kExitDone) << ToUtf8(output.err);
    CReg reg(store());
    // Asserted because Text is only worth reading after a successful query.
    ASSERT_TRUE(reg.QueryString(L"mplayer.mp3", L""));
    EXPECT_EQ(reg.Text(), L"MPEG Layer-3 " + texts.Load(kTypeAudio));
}

TEST_P(CliCommands, TextsComeInTheLanguageGiven)
{
    // This language knows a single text, so anything else in the output can only have come from
    // the built-in table.
    TableTextSource english(std::map<unsigned, std::wstring>{{kCliUnknownOption, L"%1: unknown option"}});
    const TableTextSource builtin = CliBuiltinTextSource();
    const CliTextSource withFallback(english, builtin);
    // Empties the fixture's texts first, so that none of them can hide a gap in the combined
    // source.
    texts = TableTextSource();
    // Walks the ids from kCliUsage to kCliLastText, so a new text has to lie within that range to
    // be seen here. Ids without a text are left out.
    for (unsigned id = kCliUsage; id <= kCliLastText; ++id)
        if (!withFallback.Load(id).empty())
            texts.Set(id, withFallback.Load(id));
    // The unknown option stands before the command and is reported by name, with %1 filled in from
    // the given language.
    EXPECT_EQ(Run({L"--bogus", L"list"}), kExitUsage);
    EXPECT_TRUE(output.err.starts_with(L"--bogus: unknown option\n")) << ToUtf8(output.err);
    // What the library lacks comes from the built-in table.
    EXPECT_NE(output.err.find(builtin.Load(kCliUsage)), std::wstring::npos);
}

} // namespace
