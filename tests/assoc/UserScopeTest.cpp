// Associating per user: the same layout under HKCU\Software\Classes, the same
// round trips as machine-wide, and what a standard user gets on a model of
// Windows' merged classes: never a lost UserChoice, every failure reported.
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "assoc/AssociateRows.h"
#include "assoc/MemoryRegistry.h"
#include "base/Strings.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const std::wstring kUserClasses = L"Software\\Classes";

// Snapshot entries below `label` relabelled to start at `as`.
Snapshot Relabelled(const Snapshot& s, const std::wstring& label, const std::wstring& as)
{
    // The label is matched as a prefix and replaced: with HKCR relabelled as CLASSES, HKCR\.X\:
    // becomes CLASSES\.X\:, and entries under the other roots are dropped.
    Snapshot out;
    for (const auto& [key, value] : s)
        if (key.starts_with(label))
            out[as + key.substr(label.size())] = value;
    return out;
}

class UserScope : public EngineTest {
public:
    UserScope() { settings.m_scope = AssocScope::User; }
    void PutUser(const std::wstring& path, const std::wstring& name, const std::wstring& text)
    {
        // The NUL is part of the stored data here, while UserText in StandardUser stores none;
        // snapshots in UpToNul mode show both alike.
        WriteRaw(store(), RegRoot::CurrentUser, kUserClasses + L"\\" + path, name, kRegSz, Utf16(text + L'\0'));
    }
    Snapshot UserClasses() { return TakeTreeSnapshot(store(), RegRoot::CurrentUser, kUserClasses, L"CLASSES"); }
};
BRELLIN_INSTANTIATE_FOR_STORES(UserScope);

// Every kind of row writes under HKCU\Software\Classes exactly what machine
// scope writes under HKEY_CLASSES_ROOT.
TEST_P(UserScope, SameKeysAndValuesAsMachineScope)
{
    settings.m_rightMenuPlay = 1;
    for (const Row row : kRows) {
        // Rebuilds the registry, so that keys left by the previous row or the other scope can't
        // hide a missing write.
        TearDown();
        SetUp();
        Put(L".x", L"", L"xFile");
        settings.m_scope = AssocScope::Machine;
        ASSERT_TRUE(Register(store(), row, L"x", true)) << NameOf(row);
        // The snapshot covers three roots; relabelling leaves out what lies under HKCU and HKLM,
        // which UserClasses() doesn't return for the other side either.
        const Snapshot machine = Relabelled(TakeSnapshot(store()), L"HKCR", L"CLASSES");

        TearDown();
        SetUp();
        PutUser(L".x", L"", L"xFile");
        settings.m_scope = AssocScope::User;
        ASSERT_TRUE(Register(store(), row, L"x", true)) << NameOf(row);
        const Snapshot user = UserClasses();
        EXPECT_EQ(machine, user) << NameOf(row) << "\n" << DescribeDifference(machine, user);
        // OpenWithProgids is in Explorer's part of HKCU, outside the compared tree, so it needs
        // its own check.
        EXPECT_TRUE(HasUserKey(kExplorer + L"x\\OpenWithProgids")) << NameOf(row);
    }
}

TEST_P(UserScope, RoundTripsGiveBothTreesBack)
{
    // Starting points for .x, each tried with each kind of row. They are functions of the fixture
    // because they have to write after the registry has been rebuilt for that combination.
    struct State {
        const char* what;
        std::function<void(UserScope&)> setUp;
    } states[] = {
        {"nothing per user", [](UserScope& t) { t.Put(L".x", L"", L"xFile"); }},
        {"own per-user default", [](UserScope& t) { t.PutUser(L".x", L"", L"userXFile"); }},
        {"empty per-user default", [](UserScope& t) { t.PutUser(L".x", L"", L""); }},
        {"per-user key with other values",
         [](UserScope& t) {
             // A per-user .x key without a default value: undoing must take the new default away
             // again and leave these two values.
             t.PutUser(L".x", L"Content Type", L"video/x");
             t.PutUser(L".x\\OpenWithProgids", L"other.x", L"");
         }},
        {"machine-wide program key of another origin",
         [](UserScope& t) {
             // Here mplayer.x already exists with an edit verb, so removing the whole program key
             // on the way back would lose it.
             t.Put(L".x", L"", L"xFile");
             t.Put(L"mplayer.x\\shell\\edit\\command", L"", L"editor.exe \"%1\"");
         }},
    };
    settings.m_rightMenuPlay = 1;
    for (const State& state : states) {
        for (const Row row : kRows) {
            const std::string what = std::string(state.what) + ", " + NameOf(row);
            TearDown();
            SetUp();
            // An unrelated program key. It also makes Software\Classes exist in the first
            // snapshot, so creating that key doesn't count as a change.
            PutUser(L"otherApp.x", L"", L"other");
            state.setUp(*this);
            const Snapshot before = TakeSnapshot(store());

            ASSERT_TRUE(Register(store(), row, L"x", true)) << what;
            EXPECT_EQ(TextOf(ReadRaw(store(), RegRoot::CurrentUser, kUserClasses + L"\\.x", L"")), L"mplayer.x")
                << what;
            // Flash and DirectShow rows are undone by one function, the other rows by the second.
            // The constant false in each call asks for removal; the row comparison picks the
            // variant.
            RowOutcome outcome;
            if (row == Row::Flash || row == Row::DirectShow)
                RegisterSpecialFormat(store(), fs, settings, L"x", L"d", L"36", false, row == Row::Flash, &outcome);
            else
                RegisterMediaFormat(store(), fs, settings, L"x", L"d", L"1", row == Row::Playlist, false, &outcome);
            EXPECT_FALSE(outcome.failed) << what;

            // Explorer's keys created on the way stay empty, as in machine scope.
            Snapshot after = TakeSnapshot(store());
            // Drops just new entries with empty text, which are keys. A value's text starts with
            // its type, as in 1:"", so a value left behind still fails the comparison.
            std::erase_if(after, [&](const auto& e) {
                return !before.count(e.first) && e.first.starts_with(L"HKCU\\SOFTWARE\\MICROSOFT") &&
                       e.second.empty();
            });
            EXPECT_EQ(before, after) << what << "\n" << DescribeDifference(before, after);
        }
    }
}

// A standard user, on the model of Windows' merged classes.
class StandardUser : public EngineTest {
protected:
    // TEST_F supplies no store parameter, so the set-up that builds a store from one is switched
    // off here; these tests work on m_registry instead.
    void SetUp() override {}
    void TearDown() override {}
    RegistryStore& Reg() { return m_registry; }

    void MachineText(const std::wstring& key, const std::wstring& name, const std::wstring& text)
    {
        WriteRaw(m_registry, RegRoot::LocalMachine, L"Software\\Classes\\" + key, name, kRegSz, Utf16(text));
    }
    void UserText(const std::wstring& key, const std::wstring& name, const std::wstring& text)
    {
        WriteRaw(m_registry, RegRoot::CurrentUser, kUserClasses + L"\\" + key, name, kRegSz, Utf16(text));
    }
    std::optional<std::wstring> Merged(const std::wstring& key, const std::wstring& name = L"")
    {
        // Asks HKEY_CLASSES_ROOT, where a per-user entry wins over the machine's.
        return TextOf(ReadRaw(m_registry, RegRoot::ClassesRoot, key, name));
    }
    Snapshot Trees()
    {
        // The three labels differ, so merging loses nothing. Of HKCU just Software\Classes is
        // included: changes to UserChoice and OpenWithProgids don't show here and are checked with
        // HasUserChoice and HasProgid.
        Snapshot s = TakeTreeSnapshot(m_registry, RegRoot::ClassesRoot, L"", L"HKCR");
        s.merge(TakeTreeSnapshot(m_registry, RegRoot::LocalMachine, L"Software\\Classes", L"HKLM"));
        s.merge(TakeTreeSnapshot(m_registry, RegRoot::CurrentUser, kUserClasses, L"HKCU"));
        return s;
    }
    AssociateReport Walk(bool ticked)
    {
        // One row more than the table: with four formats, rows 0 to 3 belong to them and row 4 is
        // an extra one that brings its own extension, brt, and type. The five rows get the same
        // tick.
        std::vector<ListRowValues> rows(formats.size() + 1);
        for (auto& r : rows)
            r.ticked = ticked;
        rows.back().extension = L"brt";
        rows.back().type = kFormatVideo;
        return AssociateRows(m_registry, fs, settings, formats, texts, formats.size(), rows);
    }
    bool HasUserChoice(const std::wstring& ext)
    {
        return KeyExists(m_registry, RegRoot::CurrentUser, kExplorer + ext + L"\\UserChoice");
    }
    bool HasProgid(const std::wstring& ext)
    {
        return ReadRaw(m_registry, RegRoot::CurrentUser, kExplorer + ext + L"\\OpenWithProgids", L"mplayer." + ext)
                   .rc == kRegOk;
    }

    // A machine that someone used before: handlers in both trees, the user's
    // own choices in Explorer.
    void LivedInMachine()
    {
        PutTexts(m_registry, RegRoot::LocalMachine, L"Software\\Classes\\",
                 {{L".avi", L"", L"aviFile"}, {L"aviFile\\shell\\open\\command", L"", L"wmp.exe \"%1\""},
                  {L".mp3", L"", L"mp3File"}, {L".mp3", L"Content Type", L"audio/mpeg"}});
        PutTexts(m_registry, RegRoot::CurrentUser, kUserClasses + L"\\",
                 {{L".m3u", L"", L"userPlaylists"}, {L"userPlaylists\\shell\\open\\command", L"", L"lists.exe \"%1\""},
                  {L"Applications\\other.exe\\shell\\open\\command", L"", L"other.exe \"%1\""}});
        PutTexts(m_registry, RegRoot::CurrentUser, kExplorer,
                 {{L"avi\\UserChoice", L"ProgId", L"chosen"}, {L"mp3\\UserChoice", L"ProgId", L"chosen"}});
    }

    MemoryRegistry m_registry;
    PageTexts texts = PlainTypeNames();
    FormatTable formats = SmallCatalogue(texts);
};

TEST_F(StandardUser, AutoGivesUserScopeAndAllThenNoneGivesEverythingBack)
{
    LivedInMachine();
    // Comes after the seeding, because LivedInMachine writes to HKEY_LOCAL_MACHINE and needs the
    // rights taken away here.
    m_registry.SetElevated(false);
    settings.m_scope = DecideAssocScope(m_registry, L"auto");
    ASSERT_EQ(settings.m_scope, AssocScope::User);
    const Snapshot before = Trees();

    const AssociateReport all = Walk(true);
    EXPECT_FALSE(all.AnythingToSay());
    for (const wchar_t* ext : {L"avi", L"mp3", L"m3u", L"swf", L"brt"}) {
        const std::wstring e = ext;
        EXPECT_EQ(Merged(L"." + e), L"mplayer." + e) << ToUtf8(e);
        EXPECT_TRUE(Merged(L"mplayer." + e + L"\\shell\\open\\command")) << ToUtf8(e);
        EXPECT_TRUE(HasProgid(e)) << ToUtf8(e);
    }
    // Explorer prefers UserChoice to the extension's default, so it has to go for the new
    // association to take effect. It lies outside Trees(), so the comparison below says nothing
    // about it.
    EXPECT_FALSE(HasUserChoice(L"avi"));
    // The former per-user default is kept beside the new one, where the untick below can find it
    // to put userPlaylists back.
    EXPECT_EQ(TextOf(ReadRaw(m_registry, RegRoot::CurrentUser, kUserClasses + L"\\.m3u", L"mplayer backup")),
              L"userPlaylists");

    const AssociateReport none = Walk(false);
    EXPECT_FALSE(none.AnythingToSay());
    const Snapshot after = Trees();
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
    EXPECT_EQ(Merged(L".avi"), L"aviFile");
    EXPECT_EQ(m_registry.OpenHandleCount(), 0u);
}

TEST_F(StandardUser, AnAdministratorGetsMachineScope)
{
    LivedInMachine();
    settings.m_scope = DecideAssocScope(m_registry, L"");
    ASSERT_EQ(settings.m_scope, AssocScope::Machine);
    // The .m3u default is per user, so even machine scope changes this tree, and the untick has to
    // restore it.
    const Snapshot userBefore = TakeTreeSnapshot(m_registry, RegRoot::CurrentUser, kUserClasses, L"HKCU");
    EXPECT_FALSE(Walk(true).AnythingToSay());
    EXPECT_EQ(TextOf(ReadRaw(m_registry, RegRoot::LocalMachine, L"Software\\Classes\\.avi", L"")), L"mplayer.avi");
    EXPECT_EQ(TextOf(ReadRaw(m_registry, RegRoot::LocalMachine, L"Software\\Classes\\.avi", L"mplayer backup")),
              L"aviFile");
    EXPECT_TRUE(KeyExists(m_registry, RegRoot::LocalMachine, L"Software\\Classes\\mplayer.avi\\shell\\open"));
    // Where Windows' merge puts a write to a per-user key, there it goes.
    EXPECT_EQ(TextOf(ReadRaw(m_registry, RegRoot::CurrentUser, kUserClasses + L"\\.m3u", L"")), L"mplayer.m3u");
    EXPECT_FALSE(Walk(false).AnythingToSay());
    const Snapshot userAfter = TakeTreeSnapshot(m_registry, RegRoot::CurrentUser, kUserClasses, L"HKCU");
    EXPECT_EQ(userBefore, userAfter) << DescribeDifference(userBefore, userAfter);
}

// Machine scope chosen by hand without the rights: nothing is associated, the
// user's choice in Explorer stays, no OpenWithProgids entry dangles, and every
// row is reported with the registry's refusal.
TEST_F(StandardUser, ARefusedAssociationKeepsUserChoiceAndIsReported)
{
    LivedInMachine();
    m_registry.SetElevated(false);
    settings.m_scope = AssocScope::Machine;
    const Snapshot before = Trees();

    const AssociateReport report = Walk(true);
    const std::vector<std::wstring> all = {L"avi", L"mp3", L"m3u", L"swf", L"brt"};
    EXPECT_EQ(report.failed, all);
    EXPECT_EQ(report.firstError, kRegAccessDenied);
    // The choice may go only once the association is written; removing it first would leave the
    // user with neither.
    EXPECT_TRUE(HasUserChoice(L"avi"));
    EXPECT_TRUE(HasUserChoice(L"mp3"));
    for (const auto& ext : all)
        EXPECT_FALSE(HasProgid(ext)) << ToUtf8(ext);
    const Snapshot after = Trees();
    EXPECT_EQ(before, after) << DescribeDifference(before, after);

    PageTexts t;
    t.m_textReportFailed = L"Failed:";
    EXPECT_EQ(AssociateReportText(report, t, L"Access is denied."),
              L"Failed:\r\n.avi, .mp3, .m3u, .swf, .brt\r\n\r\nAccess is denied.");
}

// Associated for all users by an administrator; a standard user in user scope
// unticks it: nothing changes for that format, and it is reported.
TEST_F(StandardUser, AMachineWideAssociationStaysAndIsReported)
{
    LivedInMachine();
    // The first walk, with rights, writes the machine-wide association. Rights and scope change
    // before the snapshot is taken, so the snapshot is the state a standard user finds.
    settings.m_scope = AssocScope::Machine;
    ASSERT_FALSE(Walk(true).AnythingToSay());
    m_registry.SetElevated(false);
    settings.m_scope = AssocScope::User;
    const Snapshot before = Trees();

    const AssociateReport report = Walk(false);
    // .m3u is per-user but names the machine-wide program key: that is still
    // the administrator's association.
    const std::vector<std::wstring> machineWide = {L"avi", L"mp3", L"m3u", L"swf", L"brt"};
    // Kept apart from failed, so that the report can list formats associated for all users under
    // their own heading.
    EXPECT_EQ(report.machineWide, machineWide);
    EXPECT_TRUE(report.failed.empty());
    EXPECT_EQ(Merged(L".avi"), L"mplayer.avi");
    EXPECT_TRUE(HasProgid(L"mp3"));
    const Snapshot after = Trees();
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

// One account has the format machine-wide and per-user, and its per-user
// extension key holds something else as well, so it stays and hides the
// machine's key in HKEY_CLASSES_ROOT. A machine-wide give-back still gives
// every other account the previous handler back: the machine step works on
// the machine's own keys.
TEST_F(StandardUser, AMachineGiveBackReachesTheMachineKeysBehindAPerUserKey)
{
    MachineText(L".avi", L"", L"aviFile");
    MachineText(L"aviFile\\shell\\open\\command", L"", L"wmp.exe \"%1\"");
    settings.m_scope = AssocScope::Machine;
    ASSERT_TRUE(Walk(true).failed.empty());
    settings.m_scope = AssocScope::User;
    ASSERT_TRUE(Walk(true).failed.empty());
    UserText(L".avi\\OpenWithProgids", L"other.avi", L"");
    ASSERT_EQ(TextOf(ReadRaw(m_registry, RegRoot::LocalMachine, L"Software\\Classes\\.avi", L"")), L"mplayer.avi");

    settings.m_scope = AssocScope::Machine;
    const AssociateReport report = Walk(false);
    EXPECT_TRUE(report.failed.empty());
    EXPECT_EQ(TextOf(ReadRaw(m_registry, RegRoot::LocalMachine, L"Software\\Classes\\.avi", L"")), L"aviFile");
    EXPECT_FALSE(TextOf(ReadRaw(m_registry, RegRoot::LocalMachine, L"Software\\Classes\\.avi", L"mplayer backup")));
    EXPECT_FALSE(KeyExists(m_registry, RegRoot::LocalMachine, L"Software\\Classes\\mplayer.avi"));
    EXPECT_FALSE(KeyExists(m_registry, RegRoot::CurrentUser, kUserClasses + L"\\mplayer.avi"));
    // The per-user key keeps what else it held, and nothing of ours.
    EXPECT_TRUE(KeyExists(m_registry, RegRoot::CurrentUser, kUserClasses + L"\\.avi\\OpenWithProgids"));
    EXPECT_FALSE(TextOf(ReadRaw(m_registry, RegRoot::CurrentUser, kUserClasses + L"\\.avi", L"")));
    // A second run finds nothing left to do.
    const Snapshot after = Trees();
    EXPECT_TRUE(Walk(false).failed.empty());
    EXPECT_EQ(after, Trees());
}

TEST(AssociateReportText, FirstTwentyThenHowManyMoreAndTheMachineWideFormats)
{
    PageTexts t;
    t.m_textReportFailed = L"These failed:";
    t.m_textReportMore = L"and %d more";
    t.m_textReportMachineWide = L"For all users:";
    AssociateReport report;
    // With 23 failures, e0 to e22, the list stops after e19 and the remaining 23 - 20 = 3 replace
    // the %d.
    for (int i = 0; i < 23; ++i)
        report.failed.push_back(L"e" + std::to_wstring(i));
    report.machineWide = {L"avi", L"mkv"};
    std::wstring listed = L".e0";
    for (int i = 1; i < 20; ++i)
        listed += L", .e" + std::to_wstring(i);
    EXPECT_EQ(AssociateReportText(report, t, L"Access is denied."),
              L"These failed:\r\n" + listed + L" and 3 more\r\n\r\nAccess is denied.\r\n\r\nFor all users:\r\n.avi, .mkv");

    // Exactly twenty fit, so the count of further ones is left out; an empty error text takes its
    // paragraph with it.
    report.failed.resize(20);
    EXPECT_EQ(AssociateReportText(report, t, L""), L"These failed:\r\n" + listed + L"\r\n\r\nFor all users:\r\n.avi, .mkv");
    // Without failures the error text isn't shown, even though one is passed.
    report.failed.clear();
    EXPECT_EQ(AssociateReportText(report, t, L"unused"), L"For all users:\r\n.avi, .mkv");
}

} // namespace
