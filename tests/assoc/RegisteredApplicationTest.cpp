// The player as a registered application: written after the walk for exactly
// the formats it owns, rewritten by every walk, and gone when it owns none,
// with other programs' values and keys left as they were.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "assoc/AssociateRows.h"
#include "assoc/MemoryRegistry.h"
#include "assoc/RegisteredApplication.h"
#include "base/Strings.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Used in two roles: as a key path below HKLM or HKCU, depending on the scope, and as the text
// that the "MPlayer" entry of RegisteredApplications must hold. It therefore names no root.
const std::wstring kCaps = L"Software\\MPlayer\\Capabilities";
// Relative to the classes root: read through HKCR in machine scope, and behind "Software\Classes\"
// of the current user in user scope.
const std::wstring kApp = L"Applications\\mplayer.exe";

class RegisteredApp : public EngineTest {
protected:
    // The catalogue is built from the texts, so `texts` has to stay declared above `formats`:
    // members are initialised in declaration order, whatever order this list has.
    RegisteredApp() : texts(PlainTypeNames()), formats(SmallCatalogue(texts)) {}

    // The four built-in rows ticked as given, then the user rows; the walk and
    // the update after it, as the page runs them.
    bool Associate(std::vector<bool> builtin, std::vector<ListRowValues> user = {})
    {
        // The 4 passed to AssociateRows says how many leading rows are built-in, so callers give
        // exactly four ticks (avi, mp3, m3u, swf) and the user rows follow them.
        std::vector<ListRowValues> rows;
        for (const bool ticked : builtin)
            rows.push_back({L"", L"", kFormatOther, ticked});
        rows.insert(rows.end(), user.begin(), user.end());
        // The walk comes first because its `report.owned` is the list of formats the update
        // registers. Both take the scope from `settings`, so a test that wants user scope sets
        // `m_scope` before calling. The result is that of the update alone; what the walk did
        // shows only in the registry.
        const AssociateReport report = AssociateRows(store(), fs, settings, formats, texts, 4, rows);
        return UpdateRegisteredApplication(store(), ApplicationRootsOf(settings.m_scope),
                                           {settings.m_mplayerPath, L"MPlayer media player"}, report.owned)
            .ok();
    }

    std::optional<std::wstring> Machine(const std::wstring& path, const std::wstring& name = L"")
    {
        // An absent value comes back as an empty optional, which differs from a value holding an
        // empty text; the SupportedTypes checks depend on that difference.
        return TextOf(ReadRaw(store(), RegRoot::LocalMachine, path, name));
    }
    std::optional<std::wstring> User(const std::wstring& path, const std::wstring& name = L"")
    {
        return TextOf(ReadRaw(store(), RegRoot::CurrentUser, path, name));
    }
    void PutMachine(const std::wstring& path, const std::wstring& name, const std::wstring& text)
    {
        // The terminating NUL is counted in the stored size, as is usual for REG_SZ data.
        WriteRaw(store(), RegRoot::LocalMachine, path, name, kRegSz, Utf16(text + L'\0'));
    }
    // Value names of a key, upper-cased, with their texts.
    std::map<std::wstring, std::wstring> ValuesOf(RegRoot root, const std::wstring& path)
    {
        // Snapshot labels are upper-cased and put "\:" between a key and a value name, so the
        // search prefix is built in the same form. A root other than HKLM is looked up under HKCR;
        // a per-user key would need its own branch here.
        const std::wstring label = (root == RegRoot::LocalMachine ? L"HKLM\\" : L"HKCR\\") + path + L"\\:";
        std::wstring upper;
        for (const wchar_t c : label)
            upper += static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - 32 : c);
        std::map<std::wstring, std::wstring> out;
        // With the path Applications\mplayer.exe\SupportedTypes, the label
        // HKCR\APPLICATIONS\MPLAYER.EXE\SUPPORTEDTYPES\:.AVI yields the name ".AVI". Labels with a
        // further backslash after the prefix are not values of this key and are passed over.
        for (const auto& [key, value] : TakeSnapshot(store()))
            if (key.rfind(upper, 0) == 0 && key.find(L'\\', upper.size()) == std::wstring::npos)
                out[key.substr(upper.size())] = value;
        return out;
    }

    // The registry now, without the empty keys that un-associating a format
    // leaves (its extension key and Explorer's keys), and "Software" and
    // "Software\RegisteredApplications" of either root, which a real registry
    // always has. Keys of the registered application, in either scope, must
    // not stay.
    Snapshot After(const Snapshot& before)
    {
        Snapshot after = TakeSnapshot(store(), SnapshotText::Exact);
        // Only an entry that is new since `before` and has no content can be dropped. A value
        // carries at least its type, as in `1:""`, so a leftover value still shows up as a
        // difference, and so does anything that `before` had and the registry has lost.
        std::erase_if(after, [&](const auto& e) {
            const std::wstring& key = e.first;
            const bool ours = key.find(L"\\SOFTWARE\\MPLAYER") != std::wstring::npos ||
                              key.find(L"\\SOFTWARE\\REGISTEREDAPPLICATIONS") != std::wstring::npos ||
                              key.find(L"\\APPLICATIONS") != std::wstring::npos;
            // Matches the RegisteredApplications key itself, in HKLM as well as HKCU, but no value
            // in it. An "MPlayer" entry left behind is therefore still reported.
            const bool windows = key.ends_with(L"\\SOFTWARE\\REGISTEREDAPPLICATIONS");
            return !before.count(key) && e.second.empty() && (!ours || windows);
        });
        return after;
    }

    PageTexts texts;
    FormatTable formats;
};
// The cases run against more than one kind of store, so a TEST_P body can't assume a
// MemoryRegistry and has to ask with dynamic_cast before using what only that class offers.
BRELLIN_INSTANTIATE_FOR_STORES(RegisteredApp);

// The steps share one registry without a reset, so their order matters: each one also proves that
// entries of the step before are withdrawn. For instance .AVI and .MKV2 from the first step must
// be gone after the second.
TEST_P(RegisteredApp, ListsExactlyTheFormatsOwnedAfterEachWalk)
{
    struct Step {
        const char* what;
        std::vector<bool> builtin;
        std::vector<ListRowValues> user;
        // Names are upper-cased by the snapshot while the texts keep their case. The user's "Mkv2"
        // is thus expected under .MKV2 but with the text mplayer.Mkv2. "abcdefg" has seven
        // characters, is passed over by the walk and must not be listed although it is ticked.
        std::map<std::wstring, std::wstring> associations; // upper-cased name -> REG_SZ text
    } steps[] = {
        {"avi, m3u and swf ticked, mp3 not, a user row",
         {true, false, true, true},
         {{L"Mkv2", L"mine", kFormatVideo, true}, {L"abcdefg", L"too long", kFormatVideo, true}},
         {{L".AVI", L"1:\"mplayer.avi\""},
          {L".M3U", L"1:\"mplayer.m3u\""},
          {L".SWF", L"1:\"mplayer.swf\""},
          {L".MKV2", L"1:\"mplayer.Mkv2\""}}},
        {"associated again with mp3 instead of avi",
         {false, true, true, true},
         {{L"Mkv2", L"mine", kFormatVideo, false}},
         {{L".MP3", L"1:\"mplayer.mp3\""}, {L".M3U", L"1:\"mplayer.m3u\""}, {L".SWF", L"1:\"mplayer.swf\""}}},
        {"a built-in format ticked, listed again unticked by a user row",
         {true, false, false, false},
         {{L"AVI", L"again", kFormatVideo, false}},
         {{L".AVI", L"1:\"mplayer.avi\""}}},
        {"none ticked", {false, false, false, false}, {{L"AVI", L"again", kFormatVideo, false}}, {}},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(Associate(step.builtin, step.user)) << step.what;
        // Whole maps are compared, so an extra entry fails as much as a missing one. In the third
        // step the unticked "AVI" user row must not take away what the ticked built-in row owns;
        // in the last step both are unticked and the map is empty.
        EXPECT_EQ(ValuesOf(RegRoot::LocalMachine, kCaps + L"\\FileAssociations"), step.associations) << step.what;
        std::map<std::wstring, std::wstring> supported;
        // SupportedTypes carries the same names, but each with an empty REG_SZ: the name alone is
        // the information.
        for (const auto& [name, _] : step.associations)
            supported[name] = L"1:\"\"";
        EXPECT_EQ(ValuesOf(RegRoot::ClassesRoot, kApp + L"\\SupportedTypes"), supported) << step.what;
    }
}

TEST_P(RegisteredApp, WritesTheApplicationWhileItOwnsFormatsAndRemovesItAfter)
{
    const Snapshot before = TakeSnapshot(store(), SnapshotText::Exact);
    ASSERT_TRUE(Associate({true, false, false, false}));

    EXPECT_EQ(Machine(kCaps, L"ApplicationName"), L"MPlayer");
    EXPECT_EQ(Machine(kCaps, L"ApplicationDescription"), L"MPlayer media player");
    // Program path and icon index 0, derived from `settings.m_mplayerPath`; the DefaultIcon below
    // the Applications key has to agree with it.
    EXPECT_EQ(Machine(kCaps, L"ApplicationIcon"), L"C:\\Player\\mplayer.exe,0");
    EXPECT_EQ(Machine(L"Software\\RegisteredApplications", L"MPlayer"), kCaps);
    EXPECT_EQ(Get(kApp, L"FriendlyAppName"), L"MPlayer");
    EXPECT_EQ(Get(kApp + L"\\DefaultIcon"), L"C:\\Player\\mplayer.exe,0");
    EXPECT_EQ(Get(kApp + L"\\shell\\open\\command"), L"\"C:\\Player\\mplayer.exe\" \"%1\"");
    // Labels containing "\:" are values; bare key labels have no type and are skipped. The check
    // takes in all HKLM values of the snapshot, so setup that adds a machine-wide value of another
    // type would fail here.
    for (const auto& [path, value] : TakeSnapshot(store(), SnapshotText::Exact))
        if (path.find(L"\\:") != std::wstring::npos &&
            (path.rfind(L"HKLM\\", 0) == 0 || path.rfind(L"HKCR\\APPLICATIONS", 0) == 0)) {
            EXPECT_EQ(value.substr(0, 2), L"1:") << ToUtf8(path) << ": every value is REG_SZ";
        }

    // With no tick left the walk owns nothing, and the same update that wrote the application now
    // has to remove it. Comparing exact snapshots also catches a changed type or a lost neighbour.
    ASSERT_TRUE(Associate({false, false, false, false}));
    const Snapshot after = After(before);
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

TEST_P(RegisteredApp, OtherProgramsValuesAndKeysStay)
{
    // Keys that exist before, each holding something of another program's.
    PutMachine(L"Software\\MPlayer", L"Skin", L"blue");
    // These sit inside keys the player itself writes to, so removal has to go value by value and
    // may delete a key only once nothing else is in it.
    PutMachine(kCaps + L"\\FileAssociations", L".xyz", L"Other.xyz");
    PutMachine(kCaps + L"\\UrlAssociations", L"http", L"Other.url");
    PutMachine(L"Software\\RegisteredApplications", L"Other Player", L"Software\\Other\\Capabilities");
    Put(kApp, L"NoOpenWith", L"");
    // A foreign verb without an "open" command: the key names no other program as its opener, so
    // the player still adds its own parts here, as the .mp3 check below shows.
    Put(kApp + L"\\shell\\enqueue\\command", L"", L"\"C:\\Player\\mplayer.exe\" -enqueue \"%1\"");
    // The player's own entries here are empty texts. This one holds other text and has to outlast
    // both the rewriting and the removal.
    Put(kApp + L"\\SupportedTypes", L".flac", L"kept: not an empty text");
    Put(L"Applications\\other.exe", L"FriendlyAppName", L"Other");
    const Snapshot before = TakeSnapshot(store(), SnapshotText::Exact);

    ASSERT_TRUE(Associate({true, true, false, false}));
    EXPECT_EQ(Machine(kCaps + L"\\FileAssociations", L".avi"), L"mplayer.avi");
    EXPECT_EQ(Machine(kCaps + L"\\FileAssociations", L".xyz"), L"Other.xyz");
    EXPECT_EQ(Get(kApp + L"\\SupportedTypes", L".mp3"), L"");
    EXPECT_EQ(Get(kApp + L"\\SupportedTypes", L".flac"), L"kept: not an empty text");
    // Dropping only avi first makes the update rewrite its lists while foreign entries stand
    // beside them; the second call then covers full removal.
    ASSERT_TRUE(Associate({false, true, false, false}));
    ASSERT_TRUE(Associate({false, false, false, false}));

    const Snapshot after = After(before);
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

// The key name is just the file name, so another mplayer.exe in a different folder shares it. Its
// open command tells whose key it is.
TEST_P(RegisteredApp, AnotherProgramsApplicationsKeyIsLeftAlone)
{
    struct Case {
        const char* what;
        std::wstring command;
    } cases[] = {
        {"another player", L"\"C:\\Other\\mplayer.exe\" \"%1\""},
        {"unquoted path of another player", L"C:\\Other\\mplayer.exe %1"},
    };
    for (const Case& c : cases) {
        // The previous round leaves the foreign key in place on purpose, so it is cleared before
        // the next command is written.
        DeleteTree(store(), RegRoot::ClassesRoot, L"Applications");
        Put(kApp + L"\\shell\\open\\command", L"", c.command);
        Put(kApp, L"FriendlyAppName", L"Other MPlayer");
        const Snapshot before = TakeSnapshot(store(), SnapshotText::Exact);

        ASSERT_TRUE(Associate({true, false, false, false})) << c.what;
        Snapshot during = TakeSnapshot(store(), SnapshotText::Exact);
        // Both snapshots are cut down to the Applications branch, because the rest of the registry
        // rightly changes while avi is associated.
        std::erase_if(during, [](const auto& e) { return e.first.rfind(L"HKCR\\APPLICATIONS", 0) != 0; });
        Snapshot applications = before;
        std::erase_if(applications, [](const auto& e) { return e.first.rfind(L"HKCR\\APPLICATIONS", 0) != 0; });
        EXPECT_EQ(applications, during) << c.what << DescribeDifference(applications, during);
        // Leaving the Applications key alone must not stop the rest: the update still succeeds and
        // the capabilities still list the format.
        EXPECT_EQ(Machine(kCaps + L"\\FileAssociations", L".avi"), L"mplayer.avi") << c.what;

        ASSERT_TRUE(Associate({false, false, false, false})) << c.what;
        const Snapshot after = After(before);
        EXPECT_EQ(before, after) << c.what << DescribeDifference(before, after);
    }
}

// Paths are compared without case, so this command counts as the player's own although it is
// spelled differently. The key is then rewritten in the configured spelling and, unlike a foreign
// one, removed together with its emptied parent.
TEST_P(RegisteredApp, OurOwnApplicationsKeyInAnyCaseIsUpdated)
{
    Put(kApp + L"\\shell\\open\\command", L"", L"\"c:\\player\\MPLAYER.EXE\" \"%1\"");
    ASSERT_TRUE(Associate({false, true, false, false}));
    EXPECT_EQ(Get(kApp + L"\\shell\\open\\command"), L"\"C:\\Player\\mplayer.exe\" \"%1\"");
    EXPECT_EQ(Get(kApp + L"\\SupportedTypes", L".mp3"), L"");
    ASSERT_TRUE(Associate({false, false, false, false}));
    EXPECT_FALSE(HasKey(L"Applications"));
}

// In user scope everything goes to the current user, so that a standard user
// (the in-memory model refuses every machine-wide change) gets the
// application too, and nothing of it lands machine-wide.
TEST_P(RegisteredApp, UserScopeRegistersUnderTheCurrentUser)
{
    // Only the in-memory model can play a standard user. On another store the test still checks
    // where the entries land, but not that machine-wide writes are avoided for lack of rights.
    if (auto* memory = dynamic_cast<MemoryRegistry*>(&store()))
        memory->SetElevated(false);
    settings.m_scope = AssocScope::User;
    const std::wstring app = L"Software\\Classes\\" + kApp;
    const Snapshot before = TakeSnapshot(store(), SnapshotText::Exact);

    ASSERT_TRUE(Associate({true, false, true, false}));
    EXPECT_EQ(User(kCaps, L"ApplicationName"), L"MPlayer");
    EXPECT_EQ(User(kCaps, L"ApplicationIcon"), L"C:\\Player\\mplayer.exe,0");
    EXPECT_EQ(User(kCaps + L"\\FileAssociations", L".avi"), L"mplayer.avi");
    EXPECT_EQ(User(kCaps + L"\\FileAssociations", L".m3u"), L"mplayer.m3u");
    EXPECT_EQ(User(L"Software\\RegisteredApplications", L"MPlayer"), kCaps);
    EXPECT_EQ(User(app, L"FriendlyAppName"), L"MPlayer");
    EXPECT_EQ(User(app + L"\\shell\\open\\command"), L"\"C:\\Player\\mplayer.exe\" \"%1\"");
    EXPECT_EQ(User(app + L"\\SupportedTypes", L".avi"), L"");
    // The searched names are in capitals because snapshot labels are; with "MPlayer" the check
    // would match nothing and pass for the wrong reason.
    for (const auto& [key, value] : TakeSnapshot(store(), SnapshotText::Exact))
        if (key.rfind(L"HKLM\\", 0) == 0) {
            EXPECT_EQ(key.find(L"MPLAYER"), std::wstring::npos) << ToUtf8(key) << ": machine-wide";
            EXPECT_EQ(key.find(L"REGISTEREDAPPLICATIONS"), std::wstring::npos) << ToUtf8(key) << ": machine-wide";
        }
    // HKCR merges the machine's and the user's classes and so can't tell which half holds a key.
    // The machine's half is asked for directly.
    EXPECT_FALSE(KeyExists(store(), RegRoot::LocalMachine, L"Software\\Classes\\" + kApp));

    ASSERT_TRUE(Associate({false, false, false, false}));
    // Asked for by name first; the comparison below then covers everything else, though After()
    // overlooks an empty RegisteredApplications key.
    EXPECT_FALSE(User(L"Software\\RegisteredApplications", L"MPlayer"));
    const Snapshot after = After(before);
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

// The per-user RegisteredApplications that our entry alone made goes with
// it; one that holds anything else stays. The machine's is Windows' own.
TEST_P(RegisteredApp, APerUserRegisteredApplicationsKeyLeftEmptyGoes)
{
    const std::wstring apps = L"Software\\RegisteredApplications";
    struct Case {
        const char* what;
        bool otherEntry;
    } cases[] = {{"ours alone", false}, {"beside another program's entry", true}};
    for (const Case& c : cases) {
        settings.m_scope = AssocScope::User;
        DeleteTree(store(), RegRoot::CurrentUser, apps);
        if (c.otherEntry)
            WriteRaw(store(), RegRoot::CurrentUser, apps, L"Other", kRegSz, Utf16(L"Software\\Other\\Capabilities"));
        ASSERT_TRUE(Associate({true, false, false, false})) << c.what;
        ASSERT_TRUE(Associate({false, false, false, false})) << c.what;
        // KeyExists is used rather than a comparison through After(), which drops a new, empty
        // RegisteredApplications key and would hide exactly what is tested here.
        EXPECT_EQ(KeyExists(store(), RegRoot::CurrentUser, apps), c.otherEntry) << c.what;
        EXPECT_EQ(User(apps, L"Other").has_value(), c.otherEntry) << c.what;

        settings.m_scope = AssocScope::Machine;
        // The key is deleted first, so the association itself has to create it. Even then the
        // removal must leave it standing, empty, in contrast to the per-user one above.
        DeleteTree(store(), RegRoot::LocalMachine, apps);
        ASSERT_TRUE(Associate({true, false, false, false})) << c.what;
        ASSERT_TRUE(Associate({false, false, false, false})) << c.what;
        EXPECT_TRUE(KeyExists(store(), RegRoot::LocalMachine, apps)) << c.what << ": Windows' own key";
    }
}

// What a 32-bit build that asked for no registry view left on 64-bit Windows:
// the 64-bit shell never read it. Un-associating takes it back while its entry
// names our capabilities; the 32-bit view's other entries stay.
TEST_P(RegisteredApp, TakesBackWhatAnEarlier32BitBuildLeftInThe32BitView)
{
    // Under this path a 64-bit view of HKLM\Software shows what 32-bit programs see as
    // HKLM\Software itself.
    const std::wstring view32 = L"Software\\Wow6432Node\\";
    struct Case {
        const char* what;
        std::wstring entry; // of "MPlayer" in the 32-bit view's RegisteredApplications
        bool takenBack;
    } cases[] = {
        {"our capabilities", kCaps, true},
        {"in another case", L"SOFTWARE\\mplayer\\capabilities", true},
        {"another program's", L"Software\\Other\\Capabilities", false},
    };
    for (const Case& c : cases) {
        DeleteTree(store(), RegRoot::LocalMachine, view32 + L"MPlayer");
        DeleteTree(store(), RegRoot::LocalMachine, view32 + L"RegisteredApplications");
        PutMachine(view32 + L"RegisteredApplications", L"Other Player", L"Software\\Other\\Capabilities");
        // Two baselines are taken: `before` without the leftovers and `left` with them. The
        // entry's text decides which one the registry must match in the end.
        const Snapshot before = TakeSnapshot(store(), SnapshotText::Exact);
        PutMachine(view32 + L"MPlayer\\Capabilities", L"ApplicationName", L"MPlayer");
        PutMachine(view32 + L"MPlayer\\Capabilities", L"ApplicationIcon", L"C:\\Player\\mplayer.exe,0");
        PutMachine(view32 + L"MPlayer\\Capabilities\\FileAssociations", L".avi", L"mplayer.avi");
        PutMachine(view32 + L"RegisteredApplications", L"MPlayer", c.entry);
        const Snapshot left = TakeSnapshot(store(), SnapshotText::Exact);

        // A leftover must not get in the way of the normal registration, whoever its entry belongs
        // to; the entry outside the 32-bit view is checked before un-associating.
        ASSERT_TRUE(Associate({true, false, false, false})) << c.what;
        EXPECT_EQ(Machine(L"Software\\RegisteredApplications", L"MPlayer"), kCaps) << c.what;
        ASSERT_TRUE(Associate({false, false, false, false})) << c.what;
        // When the entry names another program's capabilities, the MPlayer\Capabilities key beside
        // it has to stay too, not just the entry.
        const Snapshot& expected = c.takenBack ? before : left;
        const Snapshot after = After(expected);
        EXPECT_EQ(expected, after) << c.what << DescribeDifference(expected, after);
    }
}

// The model of the two views: a 32-bit build that asked for no view
// registered where the 64-bit shell does not look, beside another program's
// "MPlayer" of the 64-bit view that it did not see. In the 64-bit view the
// next walk sees that entry, registers nothing beside it, and takes back what
// the earlier build left.
TEST(RegisteredAppViews, A32BitViewLeftoverIsTakenBackFromThe64BitView)
{
    // A plain TEST on its own MemoryRegistry, because switching the view is a feature of that
    // class. The settings the fixture would supply are therefore filled in by hand.
    MemoryRegistry registry;
    FakeFileSystem fs;
    fs.files = {L"C:\\Player\\mplayer.exe", L"C:\\Player\\micons.dll"};
    AssocSettings settings;
    settings.m_programDir = L"C:\\Player\\";
    settings.m_mplayerPath = L"C:\\Player\\mplayer.exe";
    settings.m_iconLibrary = L"C:\\Player\\micons.dll";
    FormatTable formats;
    formats.AddFormat(L"avi", L"AVI clip", kFormatVideo, L"video", L"1");
    // One format, one row and a built-in count of 1 have to agree. The whole result is returned,
    // not just ok(), since the test needs `nameTaken`.
    const auto associate = [&](bool ticked) {
        const AssociateReport report =
            AssociateRows(registry, fs, settings, formats, PageTexts{}, 1, {{L"", L"", kFormatOther, ticked}});
        return UpdateRegisteredApplication(registry, ApplicationRootsOf(AssocScope::Machine), {settings.m_mplayerPath, L"MPlayer"},
                                           report.owned);
    };
    const auto text = [&](const std::wstring& path) {
        // Called without a fixture object, so TextOf has to remain a public static member of
        // EngineTest.
        return EngineTest::TextOf(ReadRaw(registry, RegRoot::LocalMachine, path, L"MPlayer"));
    };
    WriteRaw(registry, RegRoot::LocalMachine, L"Software\\RegisteredApplications", L"MPlayer", kRegSz,
             Utf16(std::wstring(L"Software\\Other\\Capabilities") + L'\0'));
    const Snapshot before = TakeSnapshot(registry, SnapshotText::Exact);

    // As that build wrote it, asking for no view.
    registry.SetSoftwareView32(true);
    // The other program's entry was written in the 64-bit view and is invisible now, which is how
    // both entries can come to carry the name "MPlayer".
    EXPECT_FALSE(text(L"Software\\RegisteredApplications"));
    const auto put = [&](const std::wstring& path, const std::wstring& name, const std::wstring& value) {
        WriteRaw(registry, RegRoot::LocalMachine, path, name, kRegSz, Utf16(value + L'\0'));
    };
    put(kCaps, L"ApplicationName", L"MPlayer");
    put(kCaps + L"\\FileAssociations", L".avi", L"mplayer.avi");
    put(L"Software\\RegisteredApplications", L"MPlayer", kCaps);
    // Back in the 64-bit view, what was just written to Software\RegisteredApplications appears
    // under Wow6432Node, and the 64-bit capabilities key doesn't exist. These two checks make sure
    // the model really separated the views.
    registry.SetSoftwareView32(false);
    EXPECT_EQ(text(L"Software\\Wow6432Node\\RegisteredApplications"), kCaps);
    EXPECT_FALSE(KeyExists(registry, RegRoot::LocalMachine, kCaps));

    // The leftovers have to go during the association already, even though the taken name keeps
    // the player from registering.
    EXPECT_TRUE(associate(true).nameTaken);
    EXPECT_FALSE(KeyExists(registry, RegRoot::LocalMachine, L"Software\\Wow6432Node\\MPlayer"));
    EXPECT_FALSE(text(L"Software\\Wow6432Node\\RegisteredApplications"));
    associate(false);
    Snapshot after = TakeSnapshot(registry, SnapshotText::Exact);
    // New keys without content are ignored wherever they are, a looser filter than After(); new
    // values still count as differences.
    std::erase_if(after, [&](const auto& e) { return !before.count(e.first) && e.second.empty(); });
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

// A prefix is put directly in front of a key path, as in "Software\Classes\" +
// "Applications\mplayer.exe", so a non-empty one must end in a backslash and an empty one means
// the path starts at the root.
TEST(ApplicationRootsOf, EachScopeHasItsOwnRoots)
{
    const ApplicationRoots machine = ApplicationRootsOf(AssocScope::Machine);
    EXPECT_EQ(machine.classes.root, RegRoot::ClassesRoot);
    EXPECT_EQ(machine.classes.prefix, L"");
    EXPECT_EQ(machine.software.root, RegRoot::LocalMachine);
    const ApplicationRoots user = ApplicationRootsOf(AssocScope::User);
    EXPECT_EQ(user.classes.root, RegRoot::CurrentUser);
    EXPECT_EQ(user.classes.prefix, L"Software\\Classes\\");
    EXPECT_EQ(user.software.root, RegRoot::CurrentUser);
    EXPECT_EQ(user.software.prefix, L"");
}

// Quotes protect blanks inside the path, while an unquoted path ends at its first blank. A missing
// closing quote takes the rest of the text, and an empty command gives an empty path.
TEST(ProgramOfCommand, QuotedOrUpToTheFirstBlank)
{
    EXPECT_EQ(ProgramOfCommand(L"\"C:\\A B\\mplayer.exe\" \"%1\""), L"C:\\A B\\mplayer.exe");
    EXPECT_EQ(ProgramOfCommand(L"C:\\P\\mplayer.exe %1"), L"C:\\P\\mplayer.exe");
    EXPECT_EQ(ProgramOfCommand(L"\"C:\\unterminated"), L"C:\\unterminated");
    EXPECT_EQ(ProgramOfCommand(L""), L"");
}

} // namespace
