// brellinc in the two scopes, on the in-memory registry that merges the
// per-user and machine-wide classes as Windows does and can play a standard
// user: which class root each command writes, what list shows, the dry run in
// user scope, and restore over both roots.
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "RegImport.h"
#include "assoc/MemoryRegistry.h"
#include "base/Strings.h"
#include "catalogue/Catalogue.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Both constants hold the same relative path. What tells the two class trees apart is the root
// passed beside it, so kUser belongs with CurrentUser and kMachine with LocalMachine. The trailing
// backslash lets a key name be appended directly.
const std::wstring kUser = L"Software\\Classes\\";
const std::wstring kMachine = L"Software\\Classes\\";

// Joins the bytes in little-endian pairs up to the first NUL: 61 00 62 00 00 00 gives "ab". A
// failed read gives empty text, so a missing value and an empty one look alike here. An odd last
// byte is dropped.
std::wstring TextOf(const RawValue& v)
{
    std::wstring text;
    for (size_t i = 0; v.rc == kRegOk && i + 1 < v.bytes.size(); i += 2) {
        const wchar_t c = static_cast<wchar_t>(v.bytes[i] | (v.bytes[i + 1] << 8));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

// Works on one in-memory registry held in reg. The helpers look reg up at each call, so a test may
// put another registry there and go on with the same helpers.
class CliScope : public CliTest {
protected:
    // One registry of our own, not the per-store one.
    void SetUp() override {}
    void TearDown() override {}

    // Hides the Run of CliTest, so that commands go to the registry that reg holds at that moment.
    int Run(const std::vector<std::wstring>& args) { return RunOn(*reg, args); }
    // Looks in the per-user tree itself and not in the merged ClassesRoot, which could not tell
    // whose key it found.
    bool InUser(const std::wstring& key) { return KeyExists(*reg, RegRoot::CurrentUser, kUser + key); }
    bool InMachine(const std::wstring& key) { return KeyExists(*reg, RegRoot::LocalMachine, kMachine + key); }
    // Sets the default value of a machine-wide key. The tests call this while the registry still
    // plays an administrator, because a standard user's machine-wide writes are refused.
    void PutMachine(const std::wstring& path, const std::wstring& text)
    {
        WriteRaw(*reg, RegRoot::LocalMachine, kMachine + path, L"", kRegSz, Utf16(text));
    }
    void PutUser(const std::wstring& path, const std::wstring& text)
    {
        WriteRaw(*reg, RegRoot::CurrentUser, kUser + path, L"", kRegSz, Utf16(text));
    }
    // Both class trees (un-associating leaves Explorer's emptied keys, as the dialog does).
    Snapshot Trees()
    {
        // The HKLM and HKCU labels keep equal paths in the two trees apart. Without them insert
        // would drop the second of two entries with the same label.
        Snapshot s = TakeTreeSnapshot(*reg, RegRoot::LocalMachine, L"Software\\Classes", L"HKLM");
        const Snapshot user = TakeTreeSnapshot(*reg, RegRoot::CurrentUser, L"Software\\Classes", L"HKCU");
        s.insert(user.begin(), user.end());
        return s;
    }
    // The class trees and Explorer's keys.
    Snapshot AllTrees()
    {
        Snapshot s = TakeTreeSnapshot(*reg, RegRoot::LocalMachine, L"Software\\Classes", L"HKLM");
        // Starts at Software, one level above the classes, so that Explorer's per-user keys count
        // too. That suits a dry run compared with the real one, but not a restore, which leaves
        // some of those keys behind empty.
        const Snapshot user = TakeTreeSnapshot(*reg, RegRoot::CurrentUser, L"Software", L"HKCU");
        s.insert(user.begin(), user.end());
        return s;
    }
    // Takes the reason from the same texts the commands use, so the tests follow a changed
    // wording. The check for empty text matters: a search for an empty string succeeds anywhere
    // and would prove nothing.
    std::wstring MachineWideText()
    {
        PageTexts t;
        LoadReportTexts(texts, t);
        EXPECT_NE(t.m_textReportMachineWide, L"");
        return t.m_textReportMachineWide;
    }

    // Held by pointer so that a test can begin each case on an empty registry, or swap in another
    // one to take its snapshot.
    std::unique_ptr<MemoryRegistry> reg = std::make_unique<MemoryRegistry>();
};

// Each case associates one format that has a previous handler (avi) and one that has none (m3u),
// checks which root received the keys, then gives both back with the same options.
TEST_F(CliScope, SettingAndOptionsChooseTheClassRoot)
{
    struct Case {
        const char* what;
        std::string settings;
        bool elevated;
        std::vector<std::wstring> options;
        int exitCode;
        bool user; // else machine-wide
    } cases[] = {
        {"auto, administrator", "", true, {}, kExitDone, false},
        {"auto, standard user", "", false, {}, kExitDone, true},
        {"user in pz.ini", "assos_scope=user\n", true, {}, kExitDone, true},
        {"machine in pz.ini", "assos_scope=machine\n", true, {}, kExitDone, false},
        {"--user over machine in pz.ini", "assos_scope=machine\n", true, {L"--user"}, kExitDone, true},
        {"--machine over user in pz.ini", "assos_scope=user\n", true, {L"--machine"}, kExitDone, false},
        {"--machine for a standard user", "", false, {L"--machine"}, kExitFailed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reg = std::make_unique<MemoryRegistry>();
        // Written before SetElevated, since some cases go on as a standard user.
        PutMachine(L".avi", L"aviFile");
        reg->SetElevated(c.elevated);
        settings = c.settings;
        std::vector<std::wstring> args = {L"associate", L"avi", L"m3u"};
        // The options go after the formats, so args[0] stays the command and can be exchanged
        // below for the way back.
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(Run(args), c.exitCode) << ToUtf8(output.err);
        if (c.exitCode != kExitDone) {
            // Refused by the registry: named with its error, nothing written.
            EXPECT_NE(output.err.find(L"avi"), std::wstring::npos) << ToUtf8(output.err);
            EXPECT_NE(output.err.find(std::to_wstring(kRegAccessDenied)), std::wstring::npos);
            // Neither root may hold the key: a refused --machine must not fall back to the
            // per-user classes.
            EXPECT_FALSE(InMachine(L"mplayer.avi") || InUser(L"mplayer.avi"));
            continue;
        }
        // The extension key .avi is left out on purpose. It exists machine-wide from the start, so
        // finding it there would say nothing about where the command wrote.
        for (const wchar_t* key : {L"mplayer.avi", L"mplayer.m3u\\shell\\open\\command", L".m3u"}) {
            EXPECT_EQ(InUser(key), c.user) << ToUtf8(key);
            EXPECT_EQ(InMachine(key), !c.user) << ToUtf8(key);
        }
        args[0] = L"unassociate";
        EXPECT_EQ(Run(args), kExitDone) << ToUtf8(output.err);
        EXPECT_FALSE(InMachine(L"mplayer.avi") || InUser(L"mplayer.avi"));
        // The per-user extension key has to be gone and not just emptied; in the user cases it was
        // the command that made it.
        EXPECT_FALSE(InUser(L".avi"));
        // Read through the merged root, as a program would see it. In machine scope this is the
        // value put back, in user scope the machine-wide value that was there all along.
        EXPECT_EQ(TextOf(ReadRaw(*reg, RegRoot::ClassesRoot, L".avi", L"")), L"aviFile");
    }
}

TEST_F(CliScope, BothScopeOptionsAreAUsageError)
{
    // The contradiction has to be noticed before a root is chosen, hence the comparison of both
    // trees.
    const Snapshot before = Trees();
    EXPECT_EQ(Run({L"associate", L"avi", L"--machine", L"--user"}), kExitUsage);
    EXPECT_NE(output.err.find(L"--machine"), std::wstring::npos) << ToUtf8(output.err);
    EXPECT_NE(output.err.find(L"--user"), std::wstring::npos) << ToUtf8(output.err);
    EXPECT_EQ(Trees(), before);
}

// The per-user program key wins, as Windows shows it.
TEST_F(CliScope, ListShowsWhereEachFormatIsAssociated)
{
    // The two runs together cover the four possible states: avi machine-wide only, mkv per user
    // only, mp3 in both and wmv in neither. A new MemoryRegistry starts elevated, which --machine
    // needs.
    ASSERT_EQ(Run({L"associate", L"--machine", L"avi", L"mp3"}), kExitDone) << ToUtf8(output.err);
    ASSERT_EQ(Run({L"associate", L"--user", L"mp3", L"mkv"}), kExitDone) << ToUtf8(output.err);

    ASSERT_EQ(Run({L"list", L"--json"}), kExitDone);
    const std::wstring json = output.out;
    for (const auto& [ext, scope] : {std::pair{L"avi", L"machine"}, std::pair{L"mp3", L"user"},
                                     std::pair{L"mkv", L"user"}, std::pair{L"wmv", L"none"}}) {
        // The closing quote belongs to the search, so a longer extension that merely begins the
        // same way does not match.
        const std::wstring entry = L"{\"extension\": \"" + std::wstring(ext) + L"\"";
        const size_t at = json.find(entry);
        ASSERT_NE(at, std::wstring::npos) << ToUtf8(ext);
        // Cut at the first closing brace, so that the scope found below belongs to this format and
        // not to a later one.
        const std::wstring object = json.substr(at, json.find(L'}', at) - at);
        EXPECT_NE(object.find(L"\"scope\": \"" + std::wstring(scope) + L"\""), std::wstring::npos)
            << ToUtf8(object);
    }

    ASSERT_EQ(Run({L"list"}), kExitDone);
    const std::wstring yes = texts.Load(kCliYes);
    for (const auto& [ext, shown] : {std::pair{L"avi  ", yes + L" (machine)"}, std::pair{L"mkv  ", yes + L" (user)"}}) {
        // The newline in front ties the match to the start of a row. The heading line comes first,
        // so even the first format has a newline before it.
        const size_t at = output.out.find(L"\n" + std::wstring(ext));
        ASSERT_NE(at, std::wstring::npos) << ToUtf8(ext);
        // Takes the row without its line ends: with newlines at 10 and 50 it is the 39 characters
        // from 11 to 49.
        const std::wstring line = output.out.substr(at + 1, output.out.find(L'\n', at + 1) - at - 1);
        EXPECT_NE(line.find(shown), std::wstring::npos) << ToUtf8(line);
    }
}

TEST_F(CliScope, UserScopeDryRunNamesThePerUserClassesAndIsWhatIsWritten)
{
    // The previous handler of avi is machine-wide and that of mp3 per user, so the dry run meets
    // an extension key that it must create and one that it must change.
    PutMachine(L".avi", L"aviFile");
    PutMachine(L"aviFile\\shell\\open\\command", L"player.exe \"%1\"");
    PutUser(L".mp3", L"userMp3");
    reg->SetElevated(false);
    const Snapshot before = AllTrees();

    ASSERT_EQ(Run({L"associate", L"avi", L"mp3", L"--dry-run"}), kExitDone) << ToUtf8(output.err);
    // Copied, because the next Run replaces output.
    const std::wstring text = output.out;
    EXPECT_EQ(AllTrees(), before) << "a dry run wrote";
    // The merged root would leave open which of the two trees an import changes.
    EXPECT_EQ(text.find(L"HKEY_CLASSES_ROOT"), std::wstring::npos) << ToUtf8(text);
    EXPECT_NE(text.find(L"[HKEY_CURRENT_USER\\Software\\Classes\\mplayer.avi]"), std::wstring::npos) << ToUtf8(text);
    EXPECT_NE(text.find(L"[HKEY_CURRENT_USER\\Software\\Classes\\.mp3]\n@=\"mplayer.mp3\"\n\"mplayer backup\"="
                        L"\"userMp3\"\n"),
              std::wstring::npos)
        << ToUtf8(text);

    ASSERT_EQ(Run({L"associate", L"avi", L"mp3"}), kExitDone) << ToUtf8(output.err);
    const Snapshot after = AllTrees();

    // Repeats the starting state from the top of the test. The two must be kept in step, or the
    // replay differs for reasons that have nothing to do with the printed text.
    auto replay = std::make_unique<MemoryRegistry>();
    WriteRaw(*replay, RegRoot::LocalMachine, kMachine + L".avi", L"", kRegSz, Utf16(L"aviFile"));
    WriteRaw(*replay, RegRoot::LocalMachine, kMachine + L"aviFile\\shell\\open\\command", L"", kRegSz,
             Utf16(L"player.exe \"%1\""));
    WriteRaw(*replay, RegRoot::CurrentUser, kUser + L".mp3", L"", kRegSz, Utf16(L"userMp3"));
    // The printed lines end in LF; a registry file ends them in CRLF, and the import is given that
    // form.
    std::wstring crlf;
    for (const wchar_t c : text)
        crlf += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
    ASSERT_TRUE(ApplyRegText(*replay, crlf)) << ToUtf8(text);
    // AllTrees reads reg, so the replayed registry takes its place. The state the real run left is
    // already kept in after.
    std::swap(replay, reg);
    const Snapshot replayed = AllTrees();
    EXPECT_EQ(replayed, after) << DescribeDifference(after, replayed) << ToUtf8(text);
}

// Associations in both roots and an orphan program key in each. A standard
// user's restore gives back the per-user ones and names every format that
// stays associated for all users (exit 4); an administrator's gives back
// everything in both roots.
TEST_F(CliScope, RestoreCoversBothClassRoots)
{
    // The administrator's restore must reach the same end state whether or not a standard user's
    // restore has already done the per-user half.
    for (const bool standardUserFirst : {true, false}) {
        SCOPED_TRACE(standardUserFirst ? "standard user, then administrator" : "administrator only");
        reg = std::make_unique<MemoryRegistry>();
        PutMachine(L".avi", L"aviFile");
        PutMachine(L".mp3", L"mp3File");
        PutUser(L".mkv", L"userMkv");
        const Snapshot before = Trees();

        ASSERT_EQ(Run({L"associate", L"--machine", L"avi", L"mp3"}), kExitDone) << ToUtf8(output.err);
        ASSERT_EQ(Run({L"associate", L"--user", L"mp3", L"mkv"}), kExitDone) << ToUtf8(output.err);
        // The orphans are added after the snapshot, so equality with before at the end also proves
        // that both are gone.
        PutMachine(L"mplayer.qq1", L"machine orphan");
        PutUser(L"mplayer.qq2", L"user orphan");

        if (standardUserFirst) {
            reg->SetElevated(false);
            EXPECT_EQ(Run({L"restore"}), kExitStaysForAllUsers);
            // mp3 is named although its per-user association is given back, because the
            // machine-wide one remains. qq1 shows that an orphan is reported as well.
            for (const wchar_t* ext : {L"avi", L"mp3", L"qq1"})
                EXPECT_NE(output.err.find(std::wstring(ext) + L": "), std::wstring::npos) << ToUtf8(output.err);
            EXPECT_EQ(output.err.find(L"mkv: "), std::wstring::npos) << ToUtf8(output.err);
            EXPECT_NE(output.err.find(MachineWideText()), std::wstring::npos) << ToUtf8(output.err);
            EXPECT_FALSE(InUser(L"mplayer.mkv") || InUser(L"mplayer.mp3") || InUser(L"mplayer.qq2"));
            EXPECT_TRUE(InMachine(L"mplayer.avi") && InMachine(L"mplayer.qq1"));
            EXPECT_EQ(TextOf(ReadRaw(*reg, RegRoot::CurrentUser, kUser + L".mkv", L"")), L"userMkv");
            // Back to an administrator on the same registry, which still holds the machine-wide
            // keys that the first restore had to leave.
            reg->SetElevated(true);
        }
        EXPECT_EQ(Run({L"restore"}), kExitDone) << ToUtf8(output.err);
        const Snapshot after = Trees();
        EXPECT_EQ(after, before) << DescribeDifference(before, after);
    }
}

} // namespace

namespace {

// What the page shows ticked in machine scope may be this user's own
// association: giving it back machine-wide gives that back too, through
// brellinc and the dialog alike.
TEST_F(CliScope, UnassociatingMachineWideAlsoGivesBackThisUsersOwnAssociation)
{
    // Two ways to the same result, each run from an identical start in the loop below.
    const std::vector<std::pair<const char*, std::function<void()>>> paths = {
        {"unassociate --machine", [&] { EXPECT_EQ(Run({L"unassociate", L"avi", L"--machine"}), kExitDone); }},
        {"the dialog's None in machine scope",
         [&] {
             // The dialog is given its scope through the settings. They are cleared again so that
             // the list command after it runs with the defaults.
             settings = "assos_scope=machine\n";
             // With no row ticked, the dialog gives back what is associated.
             DialogAssociate(*reg, [](const FormatRow&) { return false; });
             settings.clear();
         }},
    };
    for (const auto& [what, path] : paths) {
        SCOPED_TRACE(what);
        reg = std::make_unique<MemoryRegistry>();
        PutMachine(L".avi", L"aviFile");
        PutUser(L".avi", L"userAvi");
        const Snapshot before = Trees();
        // Associated per user first and then machine-wide, so each root keeps a previous handler
        // of its own: userAvi in one and aviFile in the other.
        ASSERT_EQ(Run({L"associate", L"avi", L"--user"}), kExitDone) << ToUtf8(output.err);
        ASSERT_EQ(Run({L"associate", L"avi", L"--machine"}), kExitDone) << ToUtf8(output.err);

        path();
        EXPECT_FALSE(InUser(L"mplayer.avi"));
        EXPECT_FALSE(InMachine(L"mplayer.avi"));
        ASSERT_EQ(Run({L"list", L"--json"}), kExitDone);
        EXPECT_NE(output.out.find(L"\"extension\": \"avi\", \"description\": "), std::wstring::npos);
        const size_t avi = output.out.find(L"\"extension\": \"avi\"");
        EXPECT_NE(output.out.find(L"\"associated\": false", avi), std::wstring::npos);
        // The position has to lie before the end of the avi object; otherwise the "false" found
        // could belong to a later format.
        EXPECT_LT(output.out.find(L"\"associated\": false", avi), output.out.find(L'}', avi));
        // Equal trees mean that each handler returned to the root it came from.
        const Snapshot after = Trees();
        EXPECT_EQ(before, after) << DescribeDifference(before, after);
    }
}

// A standard user's uninstaller: formats associated for all users stay and
// are named with the reason, with an exit code of their own (done for this
// account, nothing failed); the dry run still shows the rest; the count is
// of what was given back.
TEST_F(CliScope, UserScopeRestoreNamesWhatStaysForAllUsers)
{
    ASSERT_EQ(Run({L"associate", L"--machine", L"avi", L"mp3"}), kExitDone) << ToUtf8(output.err);
    ASSERT_EQ(Run({L"associate", L"--user", L"mkv"}), kExitDone) << ToUtf8(output.err);
    reg->SetElevated(false);

    // The dry run gives the same exit code as the real restore, so a caller can learn beforehand
    // that something will stay.
    EXPECT_EQ(Run({L"restore", L"--dry-run"}), kExitStaysForAllUsers);
    EXPECT_TRUE(output.out.starts_with(L"Windows Registry Editor Version 5.00\n")) << ToUtf8(output.out);
    EXPECT_NE(output.out.find(L"[-HKEY_CURRENT_USER\\Software\\Classes\\mplayer.mkv]"), std::wstring::npos)
        << ToUtf8(output.out);
    EXPECT_TRUE(InUser(L"mplayer.mkv")) << "a dry run wrote";

    EXPECT_EQ(Run({L"restore"}), kExitStaysForAllUsers);
    // Looks for the whole message, with extension and reason filled in, so an extension named for
    // some other reason does not pass.
    for (const wchar_t* ext : {L"avi", L"mp3"})
        EXPECT_NE(output.err.find(FillIn(texts.Load(kCliFormatFailed), {ext, MachineWideText()})),
                  std::wstring::npos)
            << ToUtf8(output.err);
    EXPECT_EQ(output.err.find(L"mkv"), std::wstring::npos) << ToUtf8(output.err);
    // One, for mkv alone: avi and mp3 were left in place and do not count.
    EXPECT_NE(output.out.find(FillIn(texts.Load(kCliUnassociated), {L"1"})), std::wstring::npos)
        << ToUtf8(output.out);
    EXPECT_FALSE(InUser(L"mplayer.mkv"));
    EXPECT_TRUE(InMachine(L"mplayer.avi") && InMachine(L"mplayer.mp3"));
}

} // namespace
