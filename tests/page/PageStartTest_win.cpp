// What the page shows when it opens: rows, ticks, colours, icon set and
// switches, for several states of Wine's registry and of the distribution.
#include "PageFixture_win.h"

#include <algorithm>

#include "assoc/Win32Registry.h"
#include "base/Platform.h"
#include "base/Strings.h"
#include "win/Window.h"

using namespace brellin;
using namespace pagetest;

namespace {

using PageStart = PageFixture;

// The buffer starts zeroed and takes at most 255 characters, so an id the dialog does not have
// gives an empty string instead of stray memory.
std::wstring DialogItemText(HWND dialog, int id)
{
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

// The list view copies the header text into the buffer named in the column structure. The mask
// selects the text alone, and cchTextMax keeps the copy within 128 characters.
std::wstring HeaderText(CMAssosPage& page, int column)
{
    wchar_t text[128] = {};
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = 128;
    page.m_list.Send(LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&col));
    return text;
}

std::wstring ShownIconSet(CMAssosPage& page)
{
    // A combo box with nothing selected gives a negative index. That becomes an empty string here,
    // so a comparison with a file name fails cleanly instead of asking for the text of row -1.
    const int index = page.m_iconSetCombo.GetCurSel();
    return index < 0 ? L"" : page.m_iconSetCombo.GetLBText(index);
}

// User rows follow the built-in ones grouped by list, whatever the order in pz.ini: video, audio,
// Flash, DirectShow, then playlist. The playlist entry stands first in the file but has to come
// out in the last row.
TEST_F(PageStart, ListsTheBuiltInFormatsThenTheUserFormatsOfTheSettings)
{
    // Keys in file order differ from the order of the rows; values are read
    // lower-cased, and the empty item in the audio list is passed over.
    dist.WriteSettings("[Option]\r\n"
                       "assos_playlist=brtp1=My List\r\n"
                       "assos_video=brtv1=matroska video,brtv2=test\r\n"
                       "assos_audio=brta1=b,,brta2=d\r\n"
                       "assos_flash=brtf1=flash thing\r\n"
                       "assos_dshow=brtd1=ds thing\r\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        // The row numbers below are fixed, so these counts are checked first. The seven user rows
        // are two video, two audio and one each of Flash, DirectShow and playlist; the empty item
        // between the two audio commas adds none.
        ASSERT_EQ(page->Model().m_catalogue.m_builtinCount, 52);
        ASSERT_EQ(list.GetItemCount(), 52 + 7);
        // Column 0 carries the tick box, so the texts start at column 1. This loop compares the
        // list with the model; a text wrong in both would pass it.
        for (int row = 0; row < 52; ++row) {
            EXPECT_EQ(list.GetItemText(row, 1), page->Model().m_catalogue.m_formats.Extensions[row]) << row;
            EXPECT_EQ(list.GetItemText(row, 2), page->Model().m_catalogue.m_formats.Descriptions[row]) << row;
            EXPECT_EQ(list.GetItemText(row, 3), page->Model().m_catalogue.m_formats.Types[row]) << row;
        }
        // Literal texts for a sample of rows, which catch a model that is wrong in the same way as
        // the list.
        struct Shown {
            int row;
            const wchar_t *extension, *description, *type;
        } const builtins[] = {
            {0, L"3gp", L"3GP 移动视频文件", L"视频文件"},
            {4, L"avs", L"AviSynth 脚本", L"视频文件"},
            {23, L"tpr", L"MPEG-1 影片文件", L"视频文件"},
            {24, L"qt", L"QuickTime 影片文件", L"视频文件"},
            {34, L"aiff", L"AIFF Mac音频文件", L"音频文件"},
            {50, L"pls", L"PLS 播放列表文件", L"播放列表"},
            {51, L"swf", L"Flash 动画文件", L"Flash动画"},
        };
        for (const Shown& s : builtins) {
            EXPECT_EQ(list.GetItemText(s.row, 1), s.extension) << s.row;
            EXPECT_EQ(list.GetItemText(s.row, 2), s.description) << s.row;
            EXPECT_EQ(list.GetItemText(s.row, 3), s.type) << s.row;
        }

        // typeIndex points into m_typeNames, where playlist is 2, Flash 3 and DirectShow 4. The
        // rows show Flash and DirectShow before playlist, so the indices run 0, 0, 1, 1, 3, 4, 2.
        struct User {
            const wchar_t *extension, *description;
            int typeIndex;
        } const users[] = {
            {L"brtv1", L"matroska video", 0}, {L"brtv2", L"test", 0},     {L"brta1", L"b", 1},
            {L"brta2", L"d", 1},              {L"brtf1", L"flash thing", 3}, {L"brtd1", L"ds thing", 4},
            {L"brtp1", L"my list", 2},
        };
        // Built-in rows are 0 to 51, so the first user row is 52 and the last of the seven is 58.
        int row = 52;
        for (const User& u : users) {
            EXPECT_EQ(list.GetItemText(row, 1), u.extension) << row;
            EXPECT_EQ(list.GetItemText(row, 2), u.description) << row;
            EXPECT_EQ(list.GetItemText(row, 3), page->Model().m_catalogue.m_typeNames[u.typeIndex]) << row;
            EXPECT_EQ(list.GetCheckbox(row, 0), 0) << row;
            ++row;
        }
        // The user rows were compared with names taken from the model by index. Spelling the names
        // out here fixes which type each index means.
        EXPECT_EQ(page->Model().m_catalogue.m_typeNames, (std::vector<std::wstring>{L"视频文件", L"音频文件", L"播放列表", L"Flash动画",
                                                                 L"DirectShow媒体文件"}));
        page->EndDialog(IDCANCEL);
    });
}

// A tick needs a default value on the mplayer.<extension> key itself; the key merely being there
// is not enough. The rule is the same for built-in and user rows.
TEST_F(PageStart, TicksTheFormatsWhoseProgramKeyHasADefaultValue)
{
    WriteText(HKEY_CLASSES_ROOT, L"mplayer.avi", L"", L"AVI");
    WriteText(HKEY_CLASSES_ROOT, L"mplayer.mp3", L"", L"MP3");
    WriteText(HKEY_CLASSES_ROOT, L"mplayer.swf", L"", L"Flash");
    WriteText(HKEY_CLASSES_ROOT, L"mplayer.brtv2", L"", L"mine");
    WriteText(HKEY_CLASSES_ROOT, L"mplayer.mkv\\shell", L"", L"open"); // no default value of its own
    dist.WriteSettings("assos_video=brtv1=one,brtv2=two\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        // Rows of avi, mp3, swf and brtv2. The last is 52 + 1, the second user row; brtv1 in row
        // 52 has no key and stays clear, as does mkv, whose key has just a subkey.
        const std::vector<int> ticked = {3, 40, 51, 53};
        for (int row = 0; row < page->m_list.GetItemCount(); ++row) {
            const bool expected = std::find(ticked.begin(), ticked.end(), row) != ticked.end();
            EXPECT_EQ(page->m_list.GetCheckbox(row, 0), expected ? 1 : 0)
                << row << " " << ToUtf8(page->m_list.GetItemText(row, 1));
        }
        // None of them names an icon library.
        EXPECT_EQ(page->Model().m_iconLibrary, L"micons.dll");
        EXPECT_EQ(ShownIconSet(*page), L"micons.dll");
        page->EndDialog(IDCANCEL);
    });
}

TEST_F(PageStart, NothingIsTickedWithoutProgramKeys)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        ASSERT_EQ(page->m_list.GetItemCount(), 52);
        for (int row = 0; row < 52; ++row)
            EXPECT_EQ(page->m_list.GetCheckbox(row, 0), 0) << row;
        // With no program key there is no earlier association to take an icon set from, so the
        // flag stays false.
        EXPECT_FALSE(page->Model().m_iconLibraryDetected);
        page->EndDialog(IDCANCEL);
    });
}

// The icon set is recognised from the DefaultIcon value of an associated format: the folder and
// the icon index are dropped, so "...\skin\micons2.dll,1" selects "micons2.dll".
TEST_F(PageStart, ShowsTheIconSetThatEarlierAssociationsUsed)
{
    dist.AddPlayer();
    dist.AddFile(L"micons.dll");
    dist.AddFile(L"skin\\micons2.dll");
    dist.AddFile(L"skin\\micons3.dll");
    dist.AddFile(L"skin\\other.dll");
    // The default value makes avi count as associated, so its row opens ticked and the Associate
    // button below acts on it.
    WriteText(HKEY_CLASSES_ROOT, L"mplayer.avi", L"", L"AVI");
    WriteText(HKEY_CLASSES_ROOT, L"mplayer.avi\\DefaultIcon", L"", dist.dir() + L"skin\\micons2.dll,1");
    auto page = MakePage();
    RunPage(*page, [&] {
        // Four libraries are on disk but three are offered: other.dll is left out, and micons.dll
        // from the main folder comes first.
        EXPECT_EQ(page->m_iconSetCombo.GetCount(), 3);
        EXPECT_EQ(page->m_iconSetCombo.GetLBText(0), L"micons.dll");
        EXPECT_EQ(page->Model().m_iconLibrary, L"micons2.dll");
        EXPECT_EQ(ShownIconSet(*page), L"micons2.dll");

        // Associating again keeps the set in use.
        Press(*page, kIdAssociate);
        // The whole value must survive, folder and index included. Falling back to micons.dll
        // would change the icons of a user who had just pressed the button again.
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.avi\\DefaultIcon"), dist.dir() + L"skin\\micons2.dll,1");
        page->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
}

// The switch is enabled and ticked when tools\mplayerc.exe is there, and disabled and clear when
// it is not. The model's value has to agree with the box in both cases.
TEST_F(PageStart, MediaPlayerClassicSwitchFollowsItsPlayer)
{
    for (const bool present : {false, true}) {
        // Each pass has a distribution of its own, so the player added in the second cannot be
        // seen by the first. It is declared before the page and therefore outlives it.
        ScratchDistribution own;
        if (present)
            own.AddFile(L"tools\\mplayerc.exe");
        CMAssosPage page({}, Win32Registry(), own.dir());
        RunPage(page, [&] {
            HWND mpc = GetDlgItem(page.hwnd(), kIdDshowToMpc);
            // IsWindowEnabled promises just a nonzero value for an enabled window, so it is turned
            // into a bool before the comparison.
            EXPECT_EQ(IsWindowEnabled(mpc) != FALSE, present) << present;
            EXPECT_EQ(IsChecked(page, kIdDshowToMpc), present) << present;
            EXPECT_EQ(page.Model().m_dshowToMpc, present ? 1 : 0);
            page.EndDialog(IDCANCEL);
        });
    }
}

TEST_F(PageStart, MenuSwitchesComeFromTheSettings)
{
    // Without pz.ini, Open is on and Play is off. The second case reverses both, which shows that
    // the settings are read, and the third covers the 1 and 0 spelling beside yes and no.
    struct Case {
        const char* settings; // nullptr: no pz.ini
        bool open, play;
    } const cases[] = {
        {nullptr, true, false},
        {"assos_rightmenu=no\nassos_rightmenu2=yes\n", false, true},
        {"assos_rightmenu=1\nassos_rightmenu2=0\n", true, false},
    };
    for (const Case& c : cases) {
        ScratchDistribution own;
        if (c.settings)
            own.WriteSettings(c.settings);
        CMAssosPage page({}, Win32Registry(), own.dir());
        // A std::string must not be built from a null pointer, so the case without settings gets a
        // name of its own for the failure messages.
        const std::string what = c.settings ? c.settings : "no pz.ini";
        RunPage(page, [&] {
            EXPECT_EQ(IsChecked(page, kIdRightMenuOpen), c.open) << what;
            EXPECT_EQ(IsChecked(page, kIdRightMenuPlay), c.play) << what;
            page.EndDialog(IDCANCEL);
        });
    }
}

TEST_F(PageStart, TitleIconAndTopmostWindow)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        wchar_t title[64] = {};
        GetWindowTextW(page->hwnd(), title, 64);
        EXPECT_STREQ(title, L"文件关联");
        EXPECT_TRUE(GetWindowLongPtrW(page->hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        // WM_GETICON answers with an icon handle, or 0 when the window has none of that size.
        EXPECT_NE(page->Send(WM_GETICON, ICON_BIG), 0);
        EXPECT_NE(page->Send(WM_GETICON, ICON_SMALL), 0);
        page->EndDialog(IDCANCEL);
    });
}

TEST_F(PageStart, RowsAreColouredByType)
{
    dist.WriteSettings("assos_audio=brta1=mine\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        // Built-in rows take their colour from the type, not from the description. Row 52 is an
        // audio format like row 32, yet it keeps the window colour because the user added it.
        struct Case {
            int row;
            COLORREF background;
        } const cases[] = {
            {0, RGB(200, 180, 250)},  // 3gp, video
            {8, RGB(200, 180, 250)},  // flv: video although its prefix is "Flash "
            {32, RGB(160, 230, 230)}, // aac, audio
            {48, RGB(230, 250, 180)}, // m3u, playlist
            {51, RGB(230, 150, 150)}, // swf, any other type
            {52, GetSysColor(COLOR_WINDOW)}, // a user's format keeps the list's colours
        };
        for (const Case& c : cases)
            EXPECT_EQ(CellBackground(*page, c.row, 3), c.background) << c.row;
        page->EndDialog(IDCANCEL);
    });
}

// The texts of the language libraries (copied beside this test) with the
// templates the tool pairs them with.
TEST_F(PageStart, TextsAndTemplateOfEachLanguage)
{
    struct Case {
        const wchar_t* library; // nullptr: built-in texts
        unsigned templateId;
        const wchar_t *title, *row0, *type0, *header0, *deleteButton;
    } const cases[] = {
        {nullptr, 131, L"文件关联", L"3GP 移动视频文件", L"视频文件", L"关联", L"删除"},
        {L"tavrin2.en.dll", 194, L"File Association", L"3GP Mobile Video File", L"Video File", L"Associate",
         L"Delete"},
        {L"tavrin2.tc.dll", 210, L"文件關聯", L"3GP 行動視頻檔案", L"視頻檔案", L"關聯", L"移除"},
    };
    for (const Case& c : cases) {
        HMODULE library = nullptr;
        if (c.library) {
            // The text up to and including the last backslash is kept, so C:\t\test.exe gives
            // C:\t\tavrin2.en.dll. With a full path the library beside the test is loaded,
            // whatever the DLL search order would find.
            const std::wstring path = RunningProgramPath().substr(0, RunningProgramPath().rfind(L'\\') + 1) + c.library;
            library = LoadLibraryW(path.c_str());
            ASSERT_NE(library, nullptr) << ToUtf8(path);
        }
        const AppModules modules{library, library ? win::ResourceModule() : nullptr, c.templateId};
        auto page = MakePage(modules);
        const std::string what = c.library ? ToUtf8(c.library) : "built-in";
        RunPage(*page, [&] {
            wchar_t title[64] = {};
            GetWindowTextW(page->hwnd(), title, 64);
            EXPECT_STREQ(title, c.title) << what;
            EXPECT_EQ(page->m_list.GetItemText(0, 2), c.row0) << what;
            EXPECT_EQ(page->m_list.GetItemText(0, 3), c.type0) << what;
            EXPECT_EQ(HeaderText(*page, 0), c.header0) << what;
            EXPECT_EQ(DialogItemText(page->hwnd(), kIdDelete), c.deleteButton) << what;
            page->EndDialog(IDCANCEL);
        });
        // Once the page has closed, resources must come from the program itself. The library is
        // unloaded just below, and a module handle left pointing at it would be stale.
        EXPECT_EQ(win::ResourceModule(), GetModuleHandleW(nullptr)) << what;
        // The page was given the library's handle, so it is destroyed before the library is
        // unloaded.
        page.reset();
        if (library)
            FreeLibrary(library);
    }
}

// The Simplified Chinese template has a sizing frame, and its controls stay
// where they are: the page may grow, but not shrink over its buttons.
TEST_F(PageStart, TheSizablePageDoesNotShrinkBelowItsTemplate)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        ASSERT_TRUE(GetWindowLongW(page->hwnd(), GWL_STYLE) & WS_THICKFRAME);
        RECT start;
        GetWindowRect(page->hwnd(), &start);
        const SIZE size{start.right - start.left, start.bottom - start.top};
        // Asks for a size and returns the one the window really took, since a window may limit
        // what it is given. SWP_NOMOVE makes the two zeros for the position irrelevant.
        const auto sizeAfter = [&](int cx, int cy) {
            SetWindowPos(page->hwnd(), nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            RECT now;
            GetWindowRect(page->hwnd(), &now);
            return SIZE{now.right - now.left, now.bottom - now.top};
        };
        // Both sides must come back at the opening size, so the request is held to the minimum in
        // width and in height.
        const SIZE shrunk = sizeAfter(500, 300);
        EXPECT_EQ(shrunk.cx, size.cx);
        EXPECT_EQ(shrunk.cy, size.cy);
        // Growth has to be taken exactly, which shows that the limit is a minimum and not a fixed
        // size.
        const SIZE grown = sizeAfter(size.cx + 60, size.cy + 40);
        EXPECT_EQ(grown.cx, size.cx + 60);
        EXPECT_EQ(grown.cy, size.cy + 40);
        page->EndDialog(IDCANCEL);
    });
}

// Formats associated from rows that are gone come back as ticked user rows,
// and unticking one gives the format back.
TEST_F(PageStart, ProgramKeysWithoutARowAreListedAndCanBeGivenBack)
{
    const std::wstring player = L"\"C:\\P\\mplayer.exe\"";
    // The open command decides the type of a recovered row: -playlist gives playlist, FlashPlayer
    // gives Flash and mplayerc.exe gives DirectShow. A key without a command, such as brtq4,
    // becomes video.
    struct Key {
        const wchar_t* name;
        const wchar_t* description; // null: no default value
        std::wstring command;       // empty: none
    } const keys[] = {
        {L"mplayer.brtq1", L"Quux list", player + L" -playlist \"%1\""},
        {L"mplayer.BRTQ2", L"Flashy", L"\"C:\\P\\brellin.exe\" --Open FlashPlayer \"%1\""},
        {L"mplayer.brtq3", L"Shown by MPC", L"\"C:\\P\\tools\\mplayerc.exe\" \"%1\""},
        {L"mplayer.brtq4", L"Plain", L""},
        {L"mplayer.brtq5", nullptr, player + L" \"%1\""}, // no default value: not associated
        {L"mplayer.BRTQ6", L"named by a settings row", player + L" \"%1\""},
        {L"mplayer.AVI", L"named by a built-in row", player + L" \"%1\""},
        {L"mplayer.brtq1234", L"too long for a user row", player + L" \"%1\""},
    };
    for (const Key& k : keys) {
        // For brtq5 the default value is left unwritten, not written empty; its key comes into
        // being through the command below it.
        if (k.description)
            WriteText(HKEY_CLASSES_ROOT, k.name, L"", k.description);
        if (!k.command.empty())
            WriteText(HKEY_CLASSES_ROOT, std::wstring(k.name) + L"\\shell\\open\\command", L"", k.command);
    }
    // The state an association leaves behind: the extension points at the player's key, and the
    // program it had before is kept in "mplayer backup".
    WriteText(HKEY_CLASSES_ROOT, L".brtq1", L"", L"mplayer.brtq1");
    WriteText(HKEY_CLASSES_ROOT, L".brtq1", L"mplayer backup", L"OldList");
    dist.AddPlayer();
    dist.WriteSettings("assos_audio=brtq6=mine\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        // One row comes from the settings and four from the eight keys. brtq5 has no default
        // value, BRTQ6 and AVI match existing rows despite their case, and brtq1234 is too long.
        ASSERT_EQ(list.GetItemCount(), 52 + 1 + 4);
        EXPECT_EQ(list.GetItemText(52, 1), L"brtq6");
        struct Row {
            const wchar_t *extension, *description;
            int typeIndex;
        } const rows[] = {
            {L"brtq1", L"Quux list", 2}, {L"BRTQ2", L"Flashy", 3}, {L"brtq3", L"Shown by MPC", 4}, {L"brtq4", L"Plain", 0},
        };
        // Row 52 is the settings row brtq6, so recovered rows start at 53. They keep the case of
        // the key name, as BRTQ2 shows.
        int row = 53;
        for (const Row& r : rows) {
            EXPECT_EQ(list.GetItemText(row, 1), r.extension) << row;
            EXPECT_EQ(list.GetItemText(row, 2), r.description) << row;
            EXPECT_EQ(list.GetItemText(row, 3), page->Model().m_catalogue.m_typeNames[r.typeIndex]) << row;
            EXPECT_EQ(list.GetCheckbox(row, 0), 1) << row;
            ++row;
        }
        // Row 53 is brtq1. The other recovered rows stay ticked, so one press both gives a format
        // back and associates the rest.
        list.SetCheckbox(53, 0, 0);
        Press(*page, kIdAssociate);
        // Giving back restores the earlier program from the backup value, then leaves neither the
        // backup nor the player's key behind.
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".brtq1"), L"OldList");
        EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, L".brtq1", L"mplayer backup"));
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.brtq1"));
        // The test wrote no .brtq4 key; the press created it, because that recovered row was still
        // ticked.
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".brtq4"), L"mplayer.brtq4");
        page->EndDialog(IDCANCEL);
    });
    // This key never had a row that could be unticked, so the test deletes it itself.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"mplayer.brtq1234");
    EXPECT_TRUE(boxes.empty());
}

} // namespace
