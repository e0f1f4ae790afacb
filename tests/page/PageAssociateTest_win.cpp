// "Associate" from the page to Wine's registry, and Wine's shell opening a file
// with the player afterwards; then the way back.
#include "PageFixture_win.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "assoc/ForwardingStore.h"
#include "assoc/Win32Registry.h"
#include "base/Strings.h"
#include "listctrl/XEdit.h"
#include "win/Handles.h"

using namespace brellin;
using namespace pagetest;

namespace {

// Relative to HKEY_CURRENT_USER. The store test also looks this exact path up among the recorded
// openings, so its spelling has to match the one the page uses.
const std::wstring kMetrics = L"Control Panel\\Desktop\\WindowMetrics";
constexpr wchar_t kIconSize[] = L"Shell Icon Size";
// Row numbers in the built-in list, which fills rows 0 to 51. kSwf is therefore the last built-in
// row, and rows from the settings or the Add button start at 52.
constexpr int kAvi = 3, kM3u = 48, kSwf = 51;

// Associate changes the user's icon size for a moment, so the fixture pins that value to a known
// text for each test and puts the user's own back afterwards.
class PageAssociate : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // A single-threaded apartment for the shell calls made on this thread; CoUninitialize in
        // TearDown balances it.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // Must be read before the next line overwrites it. The fixed "32" gives the tests a
        // starting value they can compare with at the end.
        m_userIconSize = ReadText(HKEY_CURRENT_USER, kMetrics, kIconSize);
        SetIconSize(L"32");
    }
    void TearDown() override
    {
        // Restores what SetUp saved; if the user had no such value, the one written by SetUp is
        // deleted again.
        SetIconSize(m_userIconSize);
        CoUninitialize();
        PageFixture::TearDown();
    }

    // The user's "Shell Icon Size"; nullopt removes it.
    static void SetIconSize(const std::optional<std::wstring>& size)
    {
        if (size) {
            WriteText(HKEY_CURRENT_USER, kMetrics, kIconSize, *size);
            return;
        }
        win::UniqueHKey key;
        // The delete's result is ignored: a value or key that is already missing is the state
        // wanted.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kMetrics.c_str(), 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
            RegDeleteValueW(key.get(), kIconSize);
    }
    static std::optional<std::wstring> IconSize() { return ReadText(HKEY_CURRENT_USER, kMetrics, kIconSize); }

    // nullopt means the user had no such value, which is different from an empty text.
    std::optional<std::wstring> m_userIconSize;
};

// The command line registered for a verb, read from the default value of its command key, such as
// mplayer.avi\shell\open\command.
std::optional<std::wstring> Command(const std::wstring& programKey, const wchar_t* verb = L"open")
{
    return ReadText(HKEY_CLASSES_ROOT, programKey + L"\\shell\\" + verb + L"\\command");
}

// Replaces the first occurrence only. The placeholder must be in the text: otherwise find gives
// npos and replace throws std::out_of_range.
std::wstring Replaced(std::wstring text, const std::wstring& placeholder, const std::wstring& by)
{
    text.replace(text.find(placeholder), placeholder.size(), by);
    return text;
}

// One full round trip: tick rows of each kind, associate, check the keys, let the shell open files
// by them, then untick everything and check that the earlier owner of .avi is back.
TEST_F(PageAssociate, WritesTheRegistryThatWinesShellOpensFilesWithAndGivesItBack)
{
    dist.AddPlayer();
    dist.AddFile(L"micons.dll");
    // Two user rows, one video and one DirectShow, join the 52 built-in ones, which makes the 54
    // counted below.
    dist.WriteSettings("assos_video=brtv1=my clips\nassos_dshow=brtd1=ds clips\n");
    // An earlier owner for .avi, so that there is something to back up and later to give back.
    WriteText(HKEY_CLASSES_ROOT, L".avi", L"", L"brellintest.avifile");
    const std::wstring player = L"\"" + dist.dir() + L"mplayer.exe\"";

    auto page = MakePage();
    RunPage(*page, [&] {
        ASSERT_EQ(page->m_list.GetItemCount(), 54);
        for (int row : {kAvi, kM3u, kSwf, 52, 53})
            page->m_list.SetCheckbox(row, 0, 1);
        Press(*page, kIdAssociate);

        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".avi"), L"mplayer.avi");
        // The earlier owner is kept beside the new one, in a named value of the same key; the way
        // back reads it from there.
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".avi", L"mplayer backup"), L"brellintest.avifile");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.avi"), page->Model().m_catalogue.m_formats.Descriptions[kAvi]);
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.avi\\DefaultIcon"), dist.dir() + L"micons.dll,1");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.avi\\shell"), L"open");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.avi\\shell\\open"), L"使用 mplayer 打开");
        EXPECT_EQ(Command(L"mplayer.avi"), player + L" \"%1\"");
        // With no menu switches in the settings, only the open verb is written.
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.avi\\shell\\play"));
        EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, ExplorerKeyOf(L"avi") + L"\\OpenWithProgids", L"mplayer.avi"));

        // A playlist row gets an extra option before the file name; the other player rows pass the
        // file alone.
        EXPECT_EQ(Command(L"mplayer.m3u"), player + L" -playlist \"%1\"");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.brtv1"), L"my clips");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.brtv1\\DefaultIcon"), dist.dir() + L"micons.dll,35");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".brtv1"), L"mplayer.brtv1");

        // Flash and DirectShow rows go to this program itself.
        const std::wstring self = L"\"" + RunningProgramPath() + L"\"";
        EXPECT_EQ(Command(L"mplayer.swf"), self + L" --Open FlashPlayer \"%1\"");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.swf\\DefaultIcon"), RunningProgramPath() + L",1");
        EXPECT_EQ(Command(L"mplayer.brtd1"), self + L" --Open MediaPlayer \"%1\"");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.brtd1\\shell\\open"), L"使用 Tellim 打开");

        // Unticked rows were left alone.
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.mkv"));
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.3gp"));

        // Two checks for each extension: the command the shell looks up, and the command line that
        // really started. The space in "a clip." shows that the quotes around %1 hold the path
        // together.
        for (const wchar_t* extension : {L"avi", L"m3u", L"brtv1"}) {
            const ShellResult shell = OpenThroughTheShell(dist, extension);
            const std::wstring expected = *Command(L"mplayer." + std::wstring(extension));
            EXPECT_EQ(shell.resolved, expected) << ToUtf8(extension);
            EXPECT_EQ(shell.started, Replaced(expected, L"%1", dist.dir() + L"a clip." + extension))
                << ToUtf8(extension);
        }

        // The way back: untick everything and associate again.
        Press(*page, kIdNone);
        // Associate also handles rows that are no longer ticked: it removes their program keys and
        // restores the backed-up owner.
        Press(*page, kIdAssociate);
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".avi"), L"brellintest.avifile");
        // The backup goes once it is used, so a later round cannot restore an outdated owner.
        EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, L".avi", L"mplayer backup"));
        EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, ExplorerKeyOf(L"avi") + L"\\OpenWithProgids", L"mplayer.avi"));
        for (const wchar_t* programKey : {L"mplayer.avi", L"mplayer.m3u", L"mplayer.swf", L"mplayer.brtv1",
                                          L"mplayer.brtd1"})
            EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, programKey)) << ToUtf8(programKey);
        wchar_t command[2048] = {};
        // The size is counted in characters, not bytes, and matches the buffer above.
        DWORD size = 2048;
        // .avi names brellintest.avifile again, for which this test registered no command, so the
        // shell must find nothing to open it with.
        EXPECT_NE(AssocQueryStringW(0, ASSOCSTR_COMMAND, L".avi", L"open", command, &size), S_OK)
            << ToUtf8(command);
        page->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(IconSize(), L"32"); // changed for one broadcast only
}

// A row the user adds and types into: the click on Associate ends the edit
// first, so the typed extension is the one registered.
TEST_F(PageAssociate, RowsTypedInTheListAreAssociated)
{
    dist.AddPlayer();
    dist.AddFile(L"micons.dll");
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        Press(*page, kIdAdd);
        Press(*page, kIdAdd);
        ASSERT_EQ(list.GetItemCount(), 54);
        // Both rows are ticked while their extensions are still untyped; the names are read when
        // Associate is pressed.
        list.SetCheckbox(52, 0, 1);
        list.SetCheckbox(53, 0, 1);
        list.StartEdit(53, 1);
        ASSERT_NE(list.GetEdit(), nullptr);
        SetWindowTextW(list.GetEdit()->hwnd(), L"brtv123"); // seven characters: passed over
        // The key is only posted, so the edit ends when messages are next pumped; the wait below
        // lets that happen before the second edit starts.
        PostKey(list.GetEdit()->hwnd(), VK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return list.GetItemText(53, 1) == L"brtv123"; }, "the typed extension"));

        list.StartEdit(52, 1);
        ASSERT_NE(list.GetEdit(), nullptr);
        // No Return this time: the editor is still open when Associate is pressed.
        SetWindowTextW(list.GetEdit()->hwnd(), L"brtv2");
        Press(*page, kIdAssociate);
        EXPECT_EQ(list.GetItemText(52, 1), L"brtv2");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".brtv2"), L"mplayer.brtv2");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.brtv2"), L""); // the prompt is no description
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.brtv2\\DefaultIcon"), dist.dir() + L"micons.dll,35");
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L".brtv123"));
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.brtv123"));
        // A row passed over loses its tick, so the list does not show it as associated.
        EXPECT_EQ(list.GetCheckbox(53, 0), 0);
        page->EndDialog(IDCANCEL);
    });
    // The row passed over is named.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L".brtv123"), std::wstring::npos) << ToUtf8(boxes[0].text);
}

TEST_F(PageAssociate, MenuSwitchesShapeTheVerbs)
{
    dist.AddPlayer();
    // Both switches are set against their defaults: the open verb without its own menu text, and a
    // play verb added.
    dist.WriteSettings("assos_rightmenu=no\nassos_rightmenu2=yes\n");
    SetIconSize(std::nullopt);
    auto page = MakePage();
    RunPage(*page, [&] {
        page->m_list.SetCheckbox(kAvi, 0, 1);
        Press(*page, kIdAssociate);
        const std::wstring command = L"\"" + dist.dir() + L"mplayer.exe\" \"%1\"";
        // The key is still there, with an empty text; only the wording is switched off, and the
        // command below it stays.
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.avi\\shell\\open"), L"");
        EXPECT_EQ(Command(L"mplayer.avi"), command);
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.avi\\shell\\play"), L"使用 mplayer 播放");
        EXPECT_EQ(Command(L"mplayer.avi", L"play"), command);

        // The user changes both switches before associating again.
        Press(*page, kIdRightMenuOpen);
        Press(*page, kIdRightMenuPlay);
        Press(*page, kIdAssociate);
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"mplayer.avi\\shell\\open"), L"使用 mplayer 打开");
        // The second Associate has to delete the play key the first one wrote, not merely leave it
        // unwritten.
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.avi\\shell\\play"));
        page->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(IconSize(), std::nullopt); // a missing value stays missing
}

// With mplayer.exe absent, Associate stops at a message and leaves the registry as it was.
TEST_F(PageAssociate, WithoutThePlayerOnlyTellsTheUserWhereToRunIt)
{
    dist.AddFile(L"micons.dll");
    WriteText(HKEY_CLASSES_ROOT, L".avi", L"", L"brellintest.avifile");
    auto page = MakePage();
    RunPage(*page, [&] {
        page->m_list.SetCheckbox(kAvi, 0, 1);
        Press(*page, kIdAssociate);
        // The tick stays, unlike that of a row passed over for a bad extension, so the user's
        // choice is not lost.
        EXPECT_EQ(page->m_list.GetCheckbox(kAvi, 0), 1);
        page->EndDialog(IDCANCEL);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"请与 mplayer.exe 放在相同目录中使用本程序!");
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".avi"), L"brellintest.avifile");
    EXPECT_FALSE(ValueExists(HKEY_CLASSES_ROOT, L".avi", L"mplayer backup"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.avi"));
    EXPECT_EQ(IconSize(), L"32");
}

// The keys a store was asked to open for writing, by root and path.
class WriteOpenings final : public ForwardingStore {
public:
    using ForwardingStore::ForwardingStore;
    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override
    {
        // Noted before the call is forwarded, so an opening that fails counts too. Every access
        // other than Read is taken as writing.
        if (access != RegAccess::Read)
            opened.insert({root, subKey});
        return ForwardingStore::OpenKey(root, subKey, access, key);
    }
    // A set, so repeated openings of one key leave a single entry.
    std::set<std::pair<RegRoot, std::wstring>> opened;
};

// Everything the page writes goes through the store it was given, the shell's
// icon refresh as well as the walk.
TEST_F(PageAssociate, TheIconRefreshGoesThroughThePagesStore)
{
    dist.AddPlayer();
    // Declared before the page, so it is destroyed after the page that uses it.
    WriteOpenings store(Win32Registry());
    CMAssosPage page({}, store, dist.dir());
    RunPage(page, [&] {
        page.m_list.SetCheckbox(kAvi, 0, 1);
        Press(page, kIdAssociate);
        // The icon size is back at its old text by the end, so the value alone cannot show which
        // way it was written; the recorded opening can.
        EXPECT_TRUE(store.opened.count({RegRoot::CurrentUser, kMetrics}));
        EXPECT_EQ(IconSize(), L"32");
        page.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
}

} // namespace
