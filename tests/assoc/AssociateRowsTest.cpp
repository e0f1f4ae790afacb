// The per-row decisions of the Associate walk and the walk itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "assoc/AssociateRows.h"
#include "base/Strings.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Type names in the page's own language, given to SmallCatalogue and to FormatTypeOfName alike, so
// a type cell in these tests is recognised by the same text the catalogue was built with. Other
// texts keep their defaults; tests that need the add prompt set it themselves.
PageTexts ChineseTypeNames()
{
    PageTexts t;
    t.m_typeVideo = L"\u89C6\u9891\u6587\u4EF6";
    t.m_typeAudio = L"\u97F3\u9891\u6587\u4EF6";
    t.m_typePlaylist = L"\u64AD\u653E\u5217\u8868";
    t.m_typeFlash = L"Flash\u52A8\u753B";
    t.m_typeDirectShow = L"DirectShow\u5A92\u4F53\u6587\u4EF6";
    return t;
}

// The bounds are tried from both sides: "abcdef" (6) passes, "abcdefg" (7) and "" fail. Spaces and
// non-Latin letters are accepted. Refused are path separators, quotes, "%", wildcards and the
// like, and control characters, including DEL (0x7F) and the range above it (0x85).
TEST(UserExtension, OneToSixCharactersThatArePlainText)
{
    // The case with an embedded NUL passes its length of 3: built from the bare pointer, the
    // string would stop at the NUL and become "a", which is usable.
    struct Case {
        std::wstring extension;
        bool usable;
    } cases[] = {
        {L"", false}, {L"a", true}, {L"abcdef", true}, {L"abcdefg", false}, {L"mp4", true},
        {L"\u6587\u4EF6", true}, {L"a b", true}, {L"a\\b", false}, {L"a/b", false}, {L"a\"b", false},
        {L"a%1", false}, {L"c:", false}, {L"*", false}, {L"a?", false}, {L"<a>", false},
        {L"a|b", false}, {L"a\tb", false}, {std::wstring(L"a\0b", 3), false}, {L"a\x7F", false},
        {L"a\x85", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUsableUserExtension(c.extension), c.usable) << ToUtf8(c.extension);
}

// A type cell that is empty or holds a text other than the page's own type names, such as "Video"
// here, still gives a usable row: kind Media with the audio icon code 36, not the video code 35.
TEST(PlanRow, UserRowsTakeKindAndIconCodeFromTheirTypeCell)
{
    const PageTexts t = ChineseTypeNames();
    const FormatTable formats = SmallCatalogue(t);
    struct Case {
        const char* what;
        std::wstring type;
        FormatKind kind;
        std::wstring iconCode;
    } cases[] = {
        {"video", t.m_typeVideo, FormatKind::Media, L"35"},
        {"audio", t.m_typeAudio, FormatKind::Media, L"36"},
        {"playlist", t.m_typePlaylist, FormatKind::Playlist, L"37"},
        {"flash", t.m_typeFlash, FormatKind::Flash, L"0"},
        {"directshow", t.m_typeDirectShow, FormatKind::DirectShow, L"36"},
        {"empty", L"", FormatKind::Media, L"36"},
        {"other text", L"Video", FormatKind::Media, L"36"},
    };
    for (const Case& c : cases) {
        // The two numbers are the count of built-in rows and the row's index. Index 4 with 4
        // built-in rows is the first user row, so the values come from the cells and not from the
        // catalogue.
        const RowPlan plan =
            PlanRow(formats, t, 4, 4, {L"xyz", L"my format", FormatTypeOfName(c.type, t), true});
        EXPECT_FALSE(plan.skip) << c.what;
        EXPECT_EQ(plan.extension, L"xyz") << c.what;
        EXPECT_EQ(plan.description, L"my format") << c.what;
        EXPECT_EQ(plan.kind, c.kind) << c.what;
        EXPECT_EQ(plan.iconCode, c.iconCode) << c.what;
        EXPECT_TRUE(plan.ticked) << c.what;
    }
    // An unusable extension marks the whole plan as skipped, even with a good description, a known
    // type and a tick.
    EXPECT_TRUE(PlanRow(formats, t, 4, 5, {L"abcdefg", L"d", kFormatVideo, true}).skip);
    EXPECT_TRUE(PlanRow(formats, t, 4, 5, {L"", L"d", kFormatVideo, true}).skip);
}

// The dot goes before the length is judged: ".abcdef" has seven characters as typed but six as an
// extension and is kept, while ".abcdefg" still has seven without its dot and is skipped. "."
// leaves nothing and is skipped too. A text with two leading dots stays whole, as do dots inside
// or at the end.
TEST(PlanRow, UserRowsDropOneTypedDotAndTheAddPrompt)
{
    PageTexts t = ChineseTypeNames();
    t.m_textAddPrompt = L"Enter the extension and description, then choose the type";
    const FormatTable formats = SmallCatalogue(t);
    struct Case {
        std::wstring typed;
        bool skip;
        std::wstring extension;
    } cases[] = {
        {L".AVI", false, L"AVI"},  {L".mkv2", false, L"mkv2"}, {L".abcdef", false, L"abcdef"},
        {L"avi.", false, L"avi."}, {L"a.b", false, L"a.b"},   {L"..avi", false, L"..avi"},
        {L".", true, L""},         {L".abcdefg", true, L"abcdefg"},
    };
    for (const Case& c : cases) {
        const RowPlan plan = PlanRow(formats, t, 4, 4, {c.typed, L"mine", kFormatVideo, true});
        EXPECT_EQ(plan.skip, c.skip) << ToUtf8(c.typed);
        // For a skipped row the extension is not compared, so the values listed for "." and
        // ".abcdefg" only document the cases.
        if (!c.skip) {
            EXPECT_EQ(plan.extension, c.extension) << ToUtf8(c.typed);
        }
    }
    // Only a cell equal to the whole prompt counts as not filled in and gives an empty
    // description. With one space added, it is the user's own text and is kept, space included.
    struct Description {
        std::wstring cell;
        std::wstring registered;
    } descriptions[] = {
        {t.m_textAddPrompt, L""},
        {t.m_textAddPrompt + L" ", t.m_textAddPrompt + L" "},
        {L"My films", L"My films"},
        {L"", L""},
    };
    for (const Description& d : descriptions)
        EXPECT_EQ(PlanRow(formats, t, 4, 4, {L"xyz", d.cell, kFormatAudio, true}).description, d.registered)
            << ToUtf8(d.cell);
}

// The cells hold values that would get a user row skipped ("bad\ext") or change its type, so a
// plan that read them would show it. The tick is the one thing taken from the list.
TEST(PlanRow, BuiltinRowsComeFromTheCatalogueWhateverTheCellsSay)
{
    const PageTexts t = ChineseTypeNames();
    const FormatTable formats = SmallCatalogue(t);
    // One kind for each catalogue row, in the order avi, mp3, m3u, swf. The loop below indexes it
    // by row, so a format added to SmallCatalogue needs an entry here.
    const FormatKind kinds[] = {FormatKind::Media, FormatKind::Media, FormatKind::Playlist, FormatKind::Flash};
    for (int row = 0; row < formats.size(); ++row) {
        const RowPlan plan = PlanRow(formats, t, 4, row, {L"bad\\ext", L"edited", kFormatDirectShow, row % 2 == 0});
        EXPECT_FALSE(plan.skip);
        EXPECT_EQ(plan.extension, formats.Extensions[row]);
        EXPECT_EQ(plan.description, formats.Descriptions[row]);
        EXPECT_EQ(plan.iconCode, formats.IconCodes[row]);
        EXPECT_EQ(plan.kind, kinds[row]);
        EXPECT_EQ(plan.ticked, row % 2 == 0);
    }
}

// An index of 0 or below means the default library, even though the named file exists under
// "skin". A positive index takes folder + "skin\" + name, but only when that file is there:
// micons3.dll is not, so index 2 falls back to the default.
TEST(IconLibrary, ChosenSetWhenItExistsElseTheDefault)
{
    FakeFileSystem fs;
    fs.files = {L"C:\\P\\skin\\micons2.dll"};
    const std::wstring def = L"C:\\P\\micons.dll";
    struct Case {
        int index;
        std::wstring name;
        std::wstring library;
    } cases[] = {
        {0, L"micons2.dll", def},
        {-1, L"micons2.dll", def},
        {1, L"micons2.dll", L"C:\\P\\skin\\micons2.dll"},
        {2, L"micons3.dll", def},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseIconLibrary(fs, c.index, L"C:\\P\\", c.name, def), c.library) << c.index;
}

class Walk : public EngineTest {
protected:
    // Must stay declared before formats: members are initialised in declaration order, and the
    // catalogue is built from these texts.
    PageTexts texts = ChineseTypeNames();
    FormatTable formats = SmallCatalogue(texts);
};
BRELLIN_INSTANTIATE_FOR_STORES(Walk);

TEST_P(Walk, EveryRowIsRegisteredByItsKindAndBadUserRowsAreSkipped)
{
    // Gives the unticked mp3 row something to remove; without it, the check that mplayer.mp3 is
    // gone would pass even if the walk ignored unticked rows.
    Put(L"mplayer.mp3", L"", L"left from an earlier run");
    // The first four rows stand for the catalogue's rows and must keep its order; their cells are
    // empty because the catalogue supplies the values. User rows start at index 4, the first two
    // of them with unusable extensions.
    const std::vector<ListRowValues> rows = {
        {L"", L"", kFormatOther, true},                    // avi
        {L"", L"", kFormatOther, false},                   // mp3
        {L"", L"", kFormatOther, true},                    // m3u
        {L"", L"", kFormatOther, true},                    // swf
        {L"abcdefg", L"seven", kFormatVideo, true},
        {L"a\\b", L"backslash", kFormatVideo, true},
        {L"abcdef", L"six", kFormatVideo, true},
        {L"a", L"one", kFormatAudio, true},
        {L"dsf", L"dshow", kFormatDirectShow, true},
        {L"fla", L"flash", kFormatFlash, true},
        {L"pl", L"list", kFormatPlaylist, true},
    };
    AssociateRows(store(), fs, settings, formats, texts, 4, rows);

    // Media and playlists open with mplayer.exe, Flash and DirectShow with brellin.exe itself
    // through "--Open". Flash rows also take their icon from brellin.exe, at index 1, whatever
    // icon code the plan holds: PlanRow gives "0" for a user's Flash row.
    const std::wstring player = L"\"C:\\Player\\mplayer.exe\"";
    const std::wstring own = L"\"C:\\Player\\brellin.exe\"";
    struct Expect {
        std::wstring extension;
        std::wstring icon;
        std::wstring command;
    } expected[] = {
        {L"avi", L"C:\\Player\\micons.dll,1", player + L" \"%1\""},
        {L"m3u", L"C:\\Player\\micons.dll,32", player + L" -playlist \"%1\""},
        {L"swf", L"C:\\Player\\brellin.exe,1", own + L" --Open FlashPlayer \"%1\""},
        {L"abcdef", L"C:\\Player\\micons.dll,35", player + L" \"%1\""},
        {L"a", L"C:\\Player\\micons.dll,36", player + L" \"%1\""},
        {L"dsf", L"C:\\Player\\micons.dll,36", own + L" --Open MediaPlayer \"%1\""},
        {L"fla", L"C:\\Player\\brellin.exe,1", own + L" --Open FlashPlayer \"%1\""},
        {L"pl", L"C:\\Player\\micons.dll,37", player + L" -playlist \"%1\""},
    };
    for (const Expect& e : expected) {
        const std::wstring key = L"mplayer." + e.extension;
        EXPECT_EQ(Get(L"." + e.extension), key) << ToUtf8(e.extension);
        EXPECT_EQ(Get(key + L"\\DefaultIcon"), e.icon) << ToUtf8(e.extension);
        EXPECT_EQ(Get(key + L"\\shell\\open\\command"), e.command) << ToUtf8(e.extension);
    }
    EXPECT_EQ(Get(L"mplayer.abcdef"), L"six");
    EXPECT_FALSE(HasKey(L"mplayer.mp3"));
    // Looks through all paths, because "a\b" would not fail as a name but make a key "b" below
    // ".a" or "mplayer.a". The search needs the "\B", since the valid extension "a" has keys of
    // its own. find is case-sensitive, so both texts must be spelled as the snapshot spells its
    // paths.
    for (const auto& [path, _] : TakeSnapshot(store())) {
        EXPECT_EQ(path.find(L"ABCDEFG"), std::wstring::npos) << ToUtf8(path);
        EXPECT_EQ(path.find(L".A\\B"), std::wstring::npos) << ToUtf8(path);
    }
}

TEST_P(Walk, ATypedDotAndTheAddPromptAreNotRegistered)
{
    texts.m_textAddPrompt = L"\u8BF7\u8F93\u5165";
    std::vector<ListRowValues> rows(4);
    // Upper-case on purpose: the key is found under ".brtx" as registry names ignore case, while
    // the value keeps the letters as typed, "mplayer.BRTX".
    rows.push_back({L".BRTX", texts.m_textAddPrompt, kFormatVideo, true});
    AssociateRows(store(), fs, settings, formats, texts, 4, rows);
    EXPECT_EQ(Get(L".brtx"), L"mplayer.BRTX");
    // An empty text, not std::nullopt: the default value exists but holds nothing in place of the
    // prompt.
    EXPECT_EQ(Get(L"mplayer.brtx"), L"");
    for (const auto& [path, _] : TakeSnapshot(store()))
        EXPECT_EQ(path.find(L".."), std::wstring::npos) << ToUtf8(path);

    // Unticking has to drop the dot in the same way, or it would look for another key than the one
    // registered and leave mplayer.BRTX behind.
    rows.back().ticked = false;
    AssociateRows(store(), fs, settings, formats, texts, 4, rows);
    EXPECT_FALSE(HasKey(L"mplayer.brtx"));
    EXPECT_EQ(Get(L".brtx"), std::nullopt);
}

TEST_P(Walk, AllRowsUntickedGiveEveryFormatBack)
{
    Put(L".avi", L"", L"aviFile");
    Put(L".mp3", L"", L"mp3File");
    std::vector<ListRowValues> rows(4);
    rows.push_back({L"abc", L"mine", kFormatDirectShow, false});
    // Taken after the earlier owners are put in and before the first walk, so equality at the end
    // also proves that aviFile and mp3File are back.
    const Snapshot before = TakeSnapshot(store());
    for (auto& row : rows)
        row.ticked = true;
    AssociateRows(store(), fs, settings, formats, texts, 4, rows);
    for (auto& row : rows)
        row.ticked = false;
    AssociateRows(store(), fs, settings, formats, texts, 4, rows);

    // Only the empty keys created on the way stay.
    Snapshot after = TakeSnapshot(store());
    // Forgives only keys that are both new and without values. A value left in a new key, or an
    // old key that is lost or changed, still fails the comparison.
    std::erase_if(after, [&](const auto& e) { return !before.count(e.first) && e.second.empty(); });
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

// Rows that name one extension, in any letter case: the extension ends as if
// only the row that acts for it were in the list (the first ticked one, or
// with none ticked the first one), whatever the others say.
class WalkWithRepeatedExtensions : public EngineTest {};
BRELLIN_INSTANTIATE_FOR_STORES(WalkWithRepeatedExtensions);

// Expected registry contents are not written out. Each case walks the full list and a list without
// the rows that should not act, and both must leave the same registry.
TEST_P(WalkWithRepeatedExtensions, TheFirstTickedRowActsAndNoRowUndoesIt)
{
    const PageTexts t = ChineseTypeNames();
    const FormatTable catalogue = SmallCatalogue(t);
    struct Case {
        const char* what;
        std::vector<ListRowValues> rows; // the four built-in rows first
        size_t builtinDropped;           // a built-in row that does not act (or npos)
        std::vector<size_t> userDropped; // user rows (list index) that do not act
    };
    const auto builtin = [](bool avi, bool mp3) {
        return std::vector<ListRowValues>{{L"", L"", kFormatOther, avi}, {L"", L"", kFormatOther, mp3}, {}, {}};
    };
    const auto with = [](std::vector<ListRowValues> rows, std::vector<ListRowValues> user) {
        rows.insert(rows.end(), user.begin(), user.end());
        return rows;
    };
    // Equals no row index, so comparisons with it drop nothing.
    constexpr size_t none = static_cast<size_t>(-1);
    // Indexes count through the whole list, so 4 is the first user row. In the fourth case xyz (4)
    // acts, XYZ (5) comes second to it, and the unticked mp3 (6) loses to the ticked built-in mp3
    // at row 1.
    const Case cases[] = {
        {"an unticked user row after the ticked built-in row",
         with(builtin(true, false), {{L"avi", L"mine", kFormatVideo, false}}), none, {4}},
        {"a ticked user row in other letters after the unticked built-in row",
         with(builtin(false, false), {{L"AVI", L"mine", kFormatPlaylist, true}}), 0, {}},
        {"two user rows, the second ticked",
         with(builtin(false, false), {{L"abc", L"first", kFormatVideo, false},
                                      {L"Abc", L"second", kFormatPlaylist, true}}),
         none, {4}},
        {"two ticked user rows: the first one's values",
         with(builtin(false, true), {{L"xyz", L"first", kFormatVideo, true},
                                     {L"XYZ", L"second", kFormatDirectShow, true},
                                     {L"mp3", L"mine", kFormatAudio, false}}),
         none, {5, 6}},
        {"none ticked: given back once",
         with(builtin(false, false), {{L"abc", L"first", kFormatVideo, false},
                                      {L"ABC", L"second", kFormatFlash, false}}),
         none, {5}},
    };
    for (const Case& c : cases) {
        // What the list asks for, and the same list without the rows that do not act.
        FormatTable reducedCatalogue;
        // A dropped built-in row must leave the catalogue as well as the list, since list row n is
        // read as catalogue row n.
        for (int row = 0; row < catalogue.size(); ++row) {
            if (static_cast<size_t>(row) != c.builtinDropped)
                reducedCatalogue.AddFormat(catalogue.Extensions[row], catalogue.Descriptions[row],
                                           catalogue.FormatTypes[row], catalogue.Types[row], catalogue.IconCodes[row]);
        }
        std::vector<ListRowValues> reducedRows;
        for (size_t row = 0; row < c.rows.size(); ++row) {
            if (row != c.builtinDropped &&
                std::find(c.userDropped.begin(), c.userDropped.end(), row) == c.userDropped.end())
                reducedRows.push_back(c.rows[row]);
        }
        // Moves the border along with the dropped row: without avi the list is mp3, m3u, swf, AVI,
        // and AVI at index 3 has to count as a user row.
        const int reducedBuiltins = c.builtinDropped == none ? 4 : 3;

        Snapshot results[2];
        for (int pass = 0; pass < 2; ++pass) {
            // A fresh registry of the kind under test for every walk.
            TearDown();
            // The test framework has already run SetUp once and will run TearDown after the test,
            // so tearing down first keeps the calls paired. The store is fetched only after this,
            // inside the loop, so that it belongs to the new registry.
            SetUp();
            RegistryStore& store = this->store();
            // Everything associated first, so that giving back shows too.
            std::vector<ListRowValues> allTicked = c.rows;
            for (auto& row : allTicked)
                row.ticked = true;
            // Both passes start with the full list and the full catalogue, so they reach the same
            // state and only the second walk can make a difference.
            AssociateRows(store, fs, settings, catalogue, t, 4, allTicked);
            if (pass == 0)
                AssociateRows(store, fs, settings, catalogue, t, 4, c.rows);
            else
                AssociateRows(store, fs, settings, reducedCatalogue, t, reducedBuiltins, reducedRows);
            results[pass] = TakeSnapshot(store);
        }
        EXPECT_TRUE(results[1] == results[0]) << c.what << "\n" << DescribeDifference(results[1], results[0]);
    }
}

} // namespace
