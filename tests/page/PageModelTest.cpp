// The page without its window: loading from pz.ini, the registry and the
// distribution's files, the list commands and what "Associate" is given.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "assoc/CReg.h"
#include "assoc/ForwardingStore.h"
#include "assoc/MemoryRegistry.h"
#include "catalogue/BuiltinTexts.h"
#include "page/PageModel.h"

using namespace brellin;

namespace {

// Ends in a backslash because paths are built by plain joining: kDir + L"mplayer.exe" is
// C:\P\mplayer.exe. Without it every expected path here would run the folder and the file name
// together.
const std::wstring kDir = L"C:\\P\\";
// Row of avi among the 52 built-in rows. The ReadRows test checks that this row's extension is
// avi, so a reordered table shows there.
constexpr int kAvi = 3;

// Files by exact path; a search lists the files of its folder that match the
// one search the page makes.
class Disk final : public FileSystem {
public:
    // Full paths, compared letter by letter, case included. A test has to enter a file exactly as
    // the page will ask for it.
    std::set<std::wstring> files;
    std::vector<std::wstring> iconSets; // under skin\, in the system's order
    // Mutable because FindFiles is const and still has to note each pattern. The
    // fresh-distribution test compares the whole list, so a second or different search fails it.
    mutable std::vector<std::wstring> searches;

    bool Exists(const std::wstring& path) const override { return files.count(path) != 0; }
    std::wstring ProgramPath() const override { return kDir + L"brellin.exe"; }
    std::vector<std::wstring> FindFiles(const std::wstring& pattern) const override
    {
        searches.push_back(pattern);
        // Returns bare file names, without the folder. Any other pattern finds nothing, so a
        // change to the page's search shows up as missing icon sets.
        return pattern == kDir + L"skin\\micons*.dll" ? iconSets : std::vector<std::wstring>{};
    }
};

class PageModelTest : public testing::Test {
protected:
    // Static, with the registry and the disk passed in, so that a test can load from a store of
    // its own instead of the fixture's. The report texts must go into the catalogue before it is
    // moved into the model; after the move there is nothing left here to fill.
    static PageModel LoadedFrom(const char* ini, RegistryStore& registry, const FileSystem& disk)
    {
        Catalogue catalogue = BuildCatalogue(BuiltinTextSource());
        LoadReportTexts(BuiltinTextSource(), catalogue.m_texts);
        PageModel model(std::move(catalogue), kDir);
        CMConfig settings;
        settings.LoadBytes(ini);
        model.Load(settings, registry, disk);
        return model;
    }
    PageModel Loaded(const char* ini = "") { return LoadedFrom(ini, registry, disk); }
    static void Set(RegistryStore& registry, const std::wstring& key, const std::wstring& text)
    {
        // A failed ASSERT leaves this helper only and the calling test goes on, though it is
        // already marked as failed.
        ASSERT_TRUE(CReg(registry).SetString(key, L"", text));
    }
    void Set(const std::wstring& key, const std::wstring& text) { Set(registry, key, text); }
    // Judges by whether the key's default value can be read and drops the value itself, so it
    // tells that a class is registered but not what it says.
    bool HasClass(const std::wstring& key)
    {
        CReg reg(registry);
        return reg.QueryString(key, L"");
    }
    // Rows come out in ascending order, so tests can compare the result with a plain list, such as
    // {kAvi, 52, 53}.
    static std::vector<int> Ticked(const PageModel& model)
    {
        std::vector<int> rows;
        for (size_t i = 0; i < model.m_rows.size(); ++i)
            if (model.m_rows[i].ticked)
                rows.push_back(static_cast<int>(i));
        return rows;
    }

    // Each test gets a fresh fixture, so this store starts anew every time. Within one test it
    // stays, so a second Loaded() sees what an earlier Associate wrote, as a restarted program
    // would.
    MemoryRegistry registry;
    Disk disk;
};

TEST_F(PageModelTest, AFreshDistributionLoadsTheBuiltinRowsUntickedWithTheDefaults)
{
    const PageModel model = Loaded();
    ASSERT_EQ(model.m_rows.size(), 52u);
    const FormatTable& formats = model.m_catalogue.m_formats;
    // Row i must be format i of the catalogue. The size is asserted first, because the loop
    // indexes the catalogue's lists by row number.
    for (size_t i = 0; i < model.m_rows.size(); ++i) {
        const PageRow& row = model.m_rows[i];
        EXPECT_EQ(row.extension, formats.Extensions[i]);
        EXPECT_EQ(row.description, formats.Descriptions[i]);
        EXPECT_EQ(row.type, formats.FormatTypes[i]);
        EXPECT_TRUE(row.builtin);
        EXPECT_FALSE(row.ticked);
    }
    EXPECT_EQ(model.m_rightMenuOpen, 1);
    EXPECT_EQ(model.m_rightMenuPlay, 0);
    EXPECT_EQ(model.m_dshowToMpc, 0);
    EXPECT_FALSE(model.MpcPresent());
    EXPECT_FALSE(model.Settings().m_specialConfigPresent);
    // The disk lists no icon sets, yet there is one entry: micons.dll holds index 0, and the sets
    // found under skin follow from 1.
    EXPECT_EQ(model.IconSets(), std::vector<std::wstring>{L"micons.dll"});
    EXPECT_EQ(model.m_iconSetIndex, 0);
    // The model holds the bare file name here, while its settings, checked below, hold the full
    // path of the same library.
    EXPECT_EQ(model.m_iconLibrary, L"micons.dll");
    EXPECT_FALSE(model.m_iconLibraryDetected);
    EXPECT_EQ(model.Scope(), AssocScope::Machine);
    EXPECT_EQ(model.Settings().m_mplayerPath, kDir + L"mplayer.exe");
    EXPECT_EQ(model.Settings().m_mpcPath, kDir + L"tools\\mplayerc.exe");
    EXPECT_EQ(model.Settings().m_iconLibrary, kDir + L"micons.dll");
    EXPECT_EQ(disk.searches, std::vector<std::wstring>{kDir + L"skin\\micons*.dll"});
}

// Each case: the settings, the program keys and files there are, and what the model shows.
TEST_F(PageModelTest, LoadsFromSettingsRegistryAndFiles)
{
    struct Case {
        const char* what;
        const char* ini;
        std::map<std::wstring, std::wstring> classes; // key -> default value
        // Kept relative; the loop puts kDir in front before giving them to the disk.
        std::set<std::wstring> files;                 // below the program dir
        std::vector<std::wstring> iconSets;
        bool elevated;
        // Expected:
        std::vector<int> ticked;
        size_t rows;
        // Index into the list that starts with micons.dll. With micons2.dll and micons3.dll found,
        // micons3.dll is 2. It stays 0 when the library in use is not in the list or was named by
        // a user row alone.
        int iconSetIndex;
        std::wstring iconLibrary;
        // Without settings the two menu switches are 1 and 0; the "no" and "yes" of the fourth
        // case turn them into 0 and 1. dshowToMpc is 1 in the case that has tools\mplayerc.exe and
        // 0 in the others.
        int open, play, dshowToMpc;
        bool specialConfig;
        AssocScope scope;
    };
    // In the first case the value C:\P\skin\micons3.dll,5 loses its folder and its icon number and
    // gives micons3.dll. In the last, .APE and mpx become rows 52 and 53, making 54 rows, and the
    // key mplayer.APE ticks row 52 although the row's own text has a dot.
    const Case cases[] = {
        {"an earlier association of a built-in format names the icon set in use",
         "",
         {{L"mplayer.avi", L"AVI"}, {L"mplayer.avi\\DefaultIcon", L"C:\\P\\skin\\micons3.dll,5"}},
         {},
         {L"micons2.dll", L"micons3.dll"},
         true,
         {kAvi}, 52, 2, L"micons3.dll", 1, 0, 0, false, AssocScope::Machine},
        {"an icon set that is not under skin is not shown as chosen",
         "",
         {{L"mplayer.avi", L"AVI"}, {L"mplayer.avi\\DefaultIcon", L"C:\\P\\skin\\micons9.dll,5"}},
         {},
         {L"micons2.dll"},
         true,
         {kAvi}, 52, 0, L"micons9.dll", 1, 0, 0, false, AssocScope::Machine},
        {"only the built-in formats choose the icon set shown",
         "assos_video=mkv2=mine\n",
         {{L"mplayer.mkv2", L"mine"}, {L"mplayer.mkv2\\DefaultIcon", L"C:\\P\\skin\\micons2.dll,35"}},
         {},
         {L"micons2.dll"},
         true,
         {52}, 53, 0, L"micons2.dll", 1, 0, 0, false, AssocScope::Machine},
        {"switches, scope and the distribution's files",
         "assos_rightmenu=no\nassos_rightmenu2=yes\nassos_scope=user\n",
         {},
         {L"tools\\mplayerc.exe", L"SpecialConfig"},
         {},
         true,
         {}, 52, 0, L"micons.dll", 0, 1, 1, true, AssocScope::User},
        {"auto scope of a standard user",
         "",
         {},
         {},
         {},
         false,
         {}, 52, 0, L"micons.dll", 1, 0, 0, false, AssocScope::User},
        {"a user row typed with a dot is probed without it",
         "assos_audio=.APE=monkey,mpx=other\n",
         {{L"mplayer.APE", L"monkey"}},
         {},
         {},
         true,
         {52}, 54, 0, L"micons.dll", 1, 0, 0, false, AssocScope::Machine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A store and a disk for each case, so that the keys and files of one cannot tick rows or
        // offer icon sets in the next.
        MemoryRegistry store;
        Disk files;
        for (const auto& [key, value] : c.classes)
            Set(store, key, value);
        for (const std::wstring& file : c.files)
            files.files.insert(kDir + file);
        files.iconSets = c.iconSets;
        // Has to come before the load, which is when the model is given the store. With no scope
        // in the settings, a store that is not elevated leads to the User scope.
        store.SetElevated(c.elevated);
        const PageModel model = LoadedFrom(c.ini, store, files);
        EXPECT_EQ(Ticked(model), c.ticked);
        EXPECT_EQ(model.m_rows.size(), c.rows);
        EXPECT_EQ(model.IconSets().size(), c.iconSets.size() + 1);
        EXPECT_EQ(model.m_iconSetIndex, c.iconSetIndex);
        EXPECT_EQ(model.m_iconLibrary, c.iconLibrary);
        EXPECT_EQ(model.m_rightMenuOpen, c.open);
        EXPECT_EQ(model.m_rightMenuPlay, c.play);
        EXPECT_EQ(model.m_dshowToMpc, c.dshowToMpc);
        EXPECT_EQ(model.MpcPresent(), c.dshowToMpc == 1);
        EXPECT_EQ(model.Settings().m_specialConfigPresent, c.specialConfig);
        EXPECT_EQ(model.Scope(), c.scope);
    }
}

TEST_F(PageModelTest, UserFormatsOfTheSettingsFollowTheBuiltinRowsWithTheirTypes)
{
    // The settings lines are out of order on purpose: playlist, video, dshow. The rows come out as
    // video, DirectShow, playlist, so it is the type that orders them and not the place of the
    // line.
    const PageModel model = Loaded("assos_playlist=wpl=list\nassos_video=mkv2=my video\nassos_dshow=dsx=ds\n");
    ASSERT_EQ(model.m_rows.size(), 55u);
    const struct {
        const wchar_t* extension;
        const wchar_t* description;
        FormatType type;
    } user[] = {{L"mkv2", L"my video", kFormatVideo}, {L"dsx", L"ds", kFormatDirectShow}, {L"wpl", L"list", kFormatPlaylist}};
    for (size_t i = 0; i < std::size(user); ++i) {
        const PageRow& row = model.m_rows[52 + i];
        EXPECT_EQ(row.extension, user[i].extension);
        EXPECT_EQ(row.description, user[i].description);
        EXPECT_EQ(row.type, user[i].type);
        EXPECT_FALSE(row.builtin);
        EXPECT_FALSE(row.ticked);
    }
}

// Program keys of ours that no row names come back as ticked user rows, so
// that they can be given back; keys a row names, or that a user row could not
// register, do not.
TEST_F(PageModelTest, UnlistedProgramKeysComeBackTickedAfterTheSettingsRows)
{
    Set(L"mplayer.avi", L"AVI");                        // a built-in row names it
    Set(L"mplayer.MKV2", L"mine");                      // a settings row names it (as ".mkv2")
    Set(L"mplayer.zzz", L"Zed");
    Set(L"mplayer.zzz\\shell\\open\\command", L"\"C:\\P\\mplayer.exe\" -playlist \"%1\"");
    Set(L"mplayer.toolongext", L"too long");            // no user row could register it
    Set(L"mplayer.flv2", L"Flash two");
    // The command alone gives the type here, as there is no icon: FlashPlayer makes it a Flash
    // row, just as -playlist makes zzz a playlist row.
    Set(L"mplayer.flv2\\shell\\open\\command", L"\"C:\\P\\codecs\\brellin.exe\" --Open FlashPlayer \"%1\"");
    // An audio row's key tells its type by the user audio icon only.
    Set(L"mplayer.aud", L"Audio");
    Set(L"mplayer.aud\\DefaultIcon", L"C:\\P\\micons.dll,36");
    Set(L"mplayer.aud\\shell\\open\\command", L"\"C:\\P\\mplayer.exe\" \"%1\"");
    // The counterpart of aud: icon 35 instead of 36, and the row loads as video.
    Set(L"mplayer.vid", L"Video");
    Set(L"mplayer.vid\\DefaultIcon", L"C:\\P\\micons.dll,35");
    const PageModel model = Loaded("assos_video=.mkv2=mine\n");
    // 52 built-in rows, one from the settings and four unlisted keys: zzz, flv2, aud and vid. avi
    // and MKV2 already have rows, and toolongext gets none.
    ASSERT_EQ(model.m_rows.size(), 57u);
    // The row keeps the text as typed, dot included, and is still ticked by the key mplayer.MKV2:
    // neither the dot nor the case counts when a row is matched with its key.
    EXPECT_EQ(model.m_rows[52].extension, L".mkv2");
    EXPECT_TRUE(model.m_rows[52].ticked);
    // A map, so the order of these rows is left open. A doubled row cannot hide in it: there are
    // four rows to read and four different names expected.
    std::map<std::wstring, FormatType> unlisted;
    for (size_t i = 53; i < model.m_rows.size(); ++i) {
        EXPECT_TRUE(model.m_rows[i].ticked);
        EXPECT_FALSE(model.m_rows[i].builtin);
        unlisted[model.m_rows[i].extension] = model.m_rows[i].type;
    }
    EXPECT_EQ(unlisted, (std::map<std::wstring, FormatType>{{L"aud", kFormatAudio},
                                                            {L"flv2", kFormatFlash},
                                                            {L"vid", kFormatVideo},
                                                            {L"zzz", kFormatPlaylist}}));
    EXPECT_EQ(Ticked(model), (std::vector<int>{kAvi, 52, 53, 54, 55, 56}));
}

TEST_F(PageModelTest, AddAppendsAnUntickedVideoRowWithThePrompt)
{
    PageModel model = Loaded("assos_audio=ape=monkey\n");
    // Add returns the index of the new row. Here ape is row 52, so the first call gives 53 and the
    // second 54.
    EXPECT_EQ(model.Add(), 53);
    EXPECT_EQ(model.Add(), 54);
    ASSERT_EQ(model.m_rows.size(), 55u);
    const PageRow& row = model.m_rows[54];
    EXPECT_EQ(row.extension, L"");
    EXPECT_EQ(row.description, model.m_catalogue.m_texts.m_textAddPrompt);
    EXPECT_EQ(row.type, kFormatVideo);
    EXPECT_FALSE(row.ticked);
    EXPECT_FALSE(row.builtin);
}

TEST_F(PageModelTest, ReadRowsTakesTicksOfBuiltinRowsAndEveryCellOfUserRows)
{
    PageModel model = Loaded("assos_audio=ape=monkey\n");
    const std::vector<std::wstring>& types = model.m_catalogue.m_typeNames;
    // What the list shows: a built-in row's cells are never read (whatever
    // they say), a user row's are, its type by name; a third row came by Add.
    std::map<std::pair<int, int>, std::wstring> cells = {
        {{kAvi, 1}, L"edited"},        {{52, 1}, L"ape2"},  {{52, 2}, L"monkey two"},
        {{52, 3}, types[kFormatPlaylist]}, {{53, 1}, L"new"}, {{53, 2}, L"typed"},
        {{53, 3}, L"no such type"},
    };
    const std::set<int> ticked = {kAvi, 53};
    // The model has 53 rows before this call and is told of 54, so it has to grow by the added
    // row. Columns 1, 2 and 3 are extension, description and type. A cell missing from the map
    // reads as empty text, because operator[] creates it.
    model.ReadRows(
        54, [&](int row, int column) { return cells[{row, column}]; },
        [&](int row) { return ticked.count(row) != 0; });
    ASSERT_EQ(model.m_rows.size(), 54u);
    EXPECT_EQ(model.m_rows[kAvi].extension, L"avi");
    EXPECT_TRUE(model.m_rows[kAvi].builtin && model.m_rows[kAvi].ticked);
    const PageRow& ape = model.m_rows[52];
    EXPECT_EQ(ape.extension, L"ape2");
    EXPECT_EQ(ape.description, L"monkey two");
    EXPECT_EQ(ape.type, kFormatPlaylist);
    EXPECT_FALSE(ape.builtin || ape.ticked);
    const PageRow& added = model.m_rows[53];
    EXPECT_EQ(added.extension, L"new");
    EXPECT_EQ(added.type, kFormatOther);
    // The type cell of this row matches no type name, and the row falls back to kFormatOther
    // instead of being dropped.
    EXPECT_TRUE(added.ticked && !added.builtin);
    // Fewer rows in the list (one deleted) leave fewer in the model.
    model.ReadRows(52, [&](int row, int column) { return cells[{row, column}]; }, [](int) { return false; });
    // Rows 52 and 53 are gone now, so the references ape and added must not be used from here on.
    EXPECT_EQ(model.m_rows.size(), 52u);
}

TEST(ListColumnWidths, ShareTheListLeftByTheBarAndBordersAndFillIt)
{
    for (const int list : {200, 473, 710, 1065}) {
        for (const int bar : {17, 26}) {
            const std::array<int, 4> w = ListColumnWidths(list, bar);
            // Two pixels of borders and the scroll bar come off first. For a list of 200 and a bar
            // of 17 the room is 181, and the columns are 14, 28, 84 and, for the type, 179 - 126 =
            // 53.
            const int room = list - 2 - bar;
            // Multiplied before dividing, in whole numbers: 181 * 5 / 64 is 14, while 181 / 64 * 5
            // would be 10. What rounding down loses goes to the type column.
            EXPECT_EQ(w[0], room * 5 / 64) << list;
            EXPECT_EQ(w[1], room * 10 / 64) << list;
            EXPECT_EQ(w[2], room * 30 / 64) << list;
            // The type column takes the rest, short of the header's borders.
            EXPECT_EQ(w[0] + w[1] + w[2] + w[3], room - 2) << list;
            EXPECT_GT(w[3], w[1]) << list;
        }
    }
}

TEST_F(PageModelTest, DeleteTakesUserRowsOnlyAndRefusesBuiltinRowsAndNoRow)
{
    PageModel model = Loaded("assos_audio=ape=monkey,mpx=other\n");
    // No selection, the first row, one in the middle and the last built-in row; 51 is next to the
    // first row that may go.
    for (int row : {-1, 0, kAvi, 51}) {
        EXPECT_FALSE(model.Delete(row)) << row;
        EXPECT_EQ(model.m_rows.size(), 54u) << row;
    }
    // True means that the row was not refused, not that one was removed, so the size is checked as
    // well.
    EXPECT_TRUE(model.Delete(99)); // past the end: nothing there to go
    EXPECT_EQ(model.m_rows.size(), 54u);
    EXPECT_TRUE(model.Delete(52));
    ASSERT_EQ(model.m_rows.size(), 53u);
    // mpx was row 53 and has moved up: the rows after a deleted one change their index.
    EXPECT_EQ(model.m_rows[52].extension, L"mpx");
}

TEST_F(PageModelTest, AllNoneAndVideoTickEveryRowAsTheirNamesSay)
{
    PageModel model = Loaded("assos_video=mkv2=mine\n");
    model.TickAll();
    EXPECT_EQ(Ticked(model).size(), 53u);
    // Called while every row is ticked, so the check below also proves that it unticks the rows it
    // does not choose.
    model.TickVideo();
    std::vector<int> video;
    for (int row = 0; row < model.m_catalogue.m_videoEnd; ++row)
        video.push_back(row);
    // The one row outside the video range that TickVideo takes. Its place is counted from
    // m_audioEnd, and the extension check below catches a table in which that place holds
    // something else.
    const int pls = model.m_catalogue.m_audioEnd + 2;
    video.push_back(pls);
    EXPECT_EQ(Ticked(model), video); // a user video row is not a built-in video format
    EXPECT_EQ(model.m_rows[static_cast<size_t>(pls)].extension, L"pls");
    model.TickNone();
    EXPECT_EQ(Ticked(model), std::vector<int>{});
}

TEST_F(PageModelTest, AssociateIsGivenTheModelsSettingsAndRows)
{
    // Set before loading, because Load is what looks for these files; adding them afterwards would
    // leave dshowToMpc and m_specialConfigPresent as they were.
    disk.files = {kDir + L"tools\\mplayerc.exe", kDir + L"SpecialConfig"};
    PageModel model = Loaded("assos_rightmenu=no\nassos_rightmenu2=yes\nassos_scope=user\n");
    // A full path set after loading must arrive unchanged in the settings, in place of the library
    // that Load chose.
    model.m_iconLibrary = L"C:\\P\\skin\\micons2.dll";
    const AssocSettings s = model.CurrentAssocSettings();
    EXPECT_EQ(s.m_mplayerPath, kDir + L"mplayer.exe");
    EXPECT_EQ(s.m_programDir, kDir);
    EXPECT_EQ(s.m_iconLibrary, L"C:\\P\\skin\\micons2.dll");
    EXPECT_EQ(s.m_mpcPath, kDir + L"tools\\mplayerc.exe");
    EXPECT_TRUE(s.m_specialConfigPresent);
    EXPECT_EQ(s.m_rightMenuOpen, 0);
    EXPECT_EQ(s.m_rightMenuPlay, 1);
    EXPECT_EQ(s.m_dshowToMpc, 1);
    EXPECT_EQ(s.m_textUse, model.m_catalogue.m_texts.m_textUse);
    EXPECT_EQ(s.m_textOpen, model.m_catalogue.m_texts.m_textOpen);
    EXPECT_EQ(s.m_textPlay, model.m_catalogue.m_texts.m_textPlay);
    EXPECT_EQ(s.m_scope, AssocScope::User);

    // The walk takes a built-in row's format from the catalogue: only its tick is read.
    model.m_rows[kAvi].ticked = true;
    const int added = model.Add();
    model.m_rows[static_cast<size_t>(added)].extension = L"xyz";
    model.m_rows[static_cast<size_t>(added)].type = kFormatOther;
    const std::vector<ListRowValues> rows = model.ListRows();
    ASSERT_EQ(rows.size(), 53u);
    EXPECT_TRUE(rows[kAvi].ticked);
    EXPECT_EQ(rows[kAvi].extension, L"");
    EXPECT_EQ(rows[kAvi].type, kFormatOther);
    EXPECT_EQ(rows[52].extension, L"xyz");
    EXPECT_EQ(rows[52].description, model.m_catalogue.m_texts.m_textAddPrompt);
    EXPECT_EQ(rows[52].type, kFormatOther);
    EXPECT_FALSE(rows[52].ticked);
}

TEST_F(PageModelTest, AssociateWithoutThePlayerWritesNothing)
{
    // The disk is empty, so mplayer.exe is not there. Associate then returns false before it
    // touches the registry or the model's icon library, even with every row ticked.
    PageModel model = Loaded();
    model.TickAll();
    EXPECT_FALSE(model.Associate(registry));
    EXPECT_FALSE(HasClass(L"mplayer.avi"));
    EXPECT_EQ(model.m_iconLibrary, L"micons.dll");
}

// What Associate writes is what the next start loads: ticks, user rows and the icon set.
TEST_F(PageModelTest, AssociateWritesWhatTheNextStartLoads)
{
    // The disk answers Exists and FindFiles from separate lists, so the icon set is entered in
    // both: here by full path, below by bare name.
    disk.files = {kDir + L"mplayer.exe", kDir + L"skin\\micons2.dll"};
    disk.iconSets = {L"micons2.dll"};
    PageModel model = Loaded("assos_video=mkv2=mine\n");
    model.m_rows[kAvi].ticked = true;
    model.m_rows[52].ticked = true;
    const int added = model.Add();
    model.m_rows[static_cast<size_t>(added)].extension = L"zzz";
    model.m_rows[static_cast<size_t>(added)].ticked = true;
    // Index 1 is micons2.dll, after micons.dll at 0. Index and name are set together so that they
    // speak of the same set; Associate turns the choice into the full path under skin.
    model.m_iconSetIndex = 1;
    model.m_iconSetName = L"micons2.dll";
    ASSERT_TRUE(model.Associate(registry));
    EXPECT_EQ(model.m_iconLibrary, kDir + L"skin\\micons2.dll");
    EXPECT_FALSE(model.m_lastReport.AnythingToSay());
    // Extensions without the mplayer. prefix, in row order.
    EXPECT_EQ(model.m_lastReport.owned, (std::vector<std::wstring>{L"avi", L"mkv2", L"zzz"}));
    EXPECT_TRUE(HasClass(L"mplayer.avi"));

    // zzz is not in these settings. It comes back as row 53 because its key is found in the
    // registry and no row names it.
    const PageModel next = Loaded("assos_video=mkv2=mine\n");
    EXPECT_EQ(Ticked(next), (std::vector<int>{kAvi, 52, 53}));
    EXPECT_EQ(next.m_rows[53].extension, L"zzz");
    EXPECT_EQ(next.m_iconSetIndex, 1);
    EXPECT_EQ(next.m_iconLibrary, L"micons2.dll");

    // Unticking gives the formats back.
    PageModel undo = Loaded("assos_video=mkv2=mine\n");
    undo.TickNone();
    ASSERT_TRUE(undo.Associate(registry));
    EXPECT_FALSE(HasClass(L"mplayer.avi"));
    // Also shows that the key of zzz is gone: left behind, it would have come back as a ticked
    // row.
    EXPECT_EQ(Ticked(Loaded("assos_video=mkv2=mine\n")), std::vector<int>{});
}

// A user format whose name cannot be registered is said after Associate and
// no longer ticked (a row without a name too, silently); the others are
// associated as usual.
TEST_F(PageModelTest, AssociateNamesThePassedOverFormatsAndUnticksThem)
{
    disk.files = {kDir + L"mplayer.exe"};
    PageModel model = Loaded();
    // These become rows 52 to 56, so ok is row 55, the one still ticked at the end.
    for (const wchar_t* name : {L"x/y", L"semi;co", L"quo\"te", L"ok", L""}) {
        const int row = model.Add();
        model.m_rows[static_cast<size_t>(row)].extension = name;
        model.m_rows[static_cast<size_t>(row)].ticked = true;
    }
    ASSERT_TRUE(model.Associate(registry));
    const AssociateReport& report = model.m_lastReport;
    EXPECT_EQ(report.passedOver, (std::vector<std::wstring>{L"x/y", L"semi;co", L"quo\"te"}));
    EXPECT_EQ(report.owned, std::vector<std::wstring>{L"ok"});
    EXPECT_EQ(Ticked(model), (std::vector<int>{55}));
    const PageTexts& t = model.m_catalogue.m_texts;
    // Each name gets a dot in front and they are joined by commas. The system error is passed
    // empty, and nothing follows the names.
    EXPECT_EQ(AssociateReportText(report, t, L""), t.m_textReportPassedOver + L"\r\n.x/y, .semi;co, .quo\"te");
}

// The player's registration as an application that the registry refuses is
// said, with the system's error, like a format that failed.
TEST_F(PageModelTest, ARefusedRegistrationOfThePlayerIsInTheReport)
{
    // Passes everything on to the fixture's registry except the creation of keys with
    // RegisteredApplications in their path. Loading uses the plain registry and only Associate is
    // given this one, so the refusal strikes during the writing.
    class RefusingApplications final : public ForwardingStore {
    public:
        using ForwardingStore::ForwardingStore;
        long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override
        {
            if (subKey.find(L"RegisteredApplications") != std::wstring::npos)
                return kRegAccessDenied;
            return ForwardingStore::CreateKey(root, subKey, key);
        }
    } refusing(registry);
    disk.files = {kDir + L"mplayer.exe"};
    PageModel model = Loaded();
    model.m_rows[kAvi].ticked = true;
    // Still true: a refused part does not make Associate fail as a whole, and the caller has to
    // look in the report for it.
    ASSERT_TRUE(model.Associate(refusing));
    const AssociateReport& report = model.m_lastReport;
    EXPECT_TRUE(report.failed.empty());
    EXPECT_EQ(report.applicationError, kRegAccessDenied);
    // No format failed, so the application's error is the first one, and its system text ends the
    // message after an empty line.
    EXPECT_EQ(report.firstError, kRegAccessDenied);
    ASSERT_TRUE(report.AnythingToSay());
    const PageTexts& t = model.m_catalogue.m_texts;
    EXPECT_EQ(AssociateReportText(report, t, L"Access is denied."),
              t.m_textReportApplicationFailed + L"\r\nMPlayer\r\n\r\nAccess is denied.");
}

} // namespace
