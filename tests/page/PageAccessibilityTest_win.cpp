// The page as a screen reader reads it: an accessibility client in this
// process (oleacc, as Narrator or NVDA use it) and out-of-context WinEvents.
#include "PageFixture_win.h"

#include <objbase.h>

#include <map>

#include "base/Strings.h"
#include "listctrl/XCombo.h"
#include "tests/support/AccessibleClient_win.h"
#include "win/Handles.h"

using namespace brellin;
using namespace pagetest;
using testsupport::AccessibleClient;
using testsupport::DescribeState;
using testsupport::TypeKey;
using testsupport::WinEventRecorder;

namespace {

constexpr int kAvi = 3, kMp3 = 40;

HWND HeaderOf(CMAssosPage& page)
{
    return reinterpret_cast<HWND>(page.m_list.Send(LVM_GETHEADER));
}

// Every value under a key, its subkeys' too, as "path|name" -> type and bytes.
void Dump(HKEY root, const std::wstring& path, std::map<std::wstring, std::wstring>& out)
{
    win::UniqueHKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256, type = 0, size = 0;
        BYTE data[2048];
        size = sizeof data;
        if (RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        out[path + L"|" + name] = std::to_wstring(type) + L":" +
                                  std::wstring(reinterpret_cast<wchar_t*>(data), size / sizeof(wchar_t));
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key.get(), i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        Dump(root, path + L"\\" + name, out);
    }
}

std::map<std::wstring, std::wstring> AviRegistry()
{
    std::map<std::wstring, std::wstring> out;
    Dump(HKEY_CLASSES_ROOT, L".avi", out);
    Dump(HKEY_CLASSES_ROOT, L"mplayer.avi", out);
    Dump(HKEY_CURRENT_USER, ExplorerKeyOf(L"avi"), out);
    return out;
}

class PageAccessibility : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // As every accessibility client does.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        dist.AddPlayer();
        dist.AddFile(L"micons.dll");
        dist.AddFile(L"skin\\micons2.dll");
        dist.AddFile(L"skin\\micons3.dll");
    }

    void TearDown() override
    {
        CoUninitialize();
        PageFixture::TearDown();
    }

    static void FocusRow(CMAssosPage& page, int row)
    {
        SetForegroundWindow(page.hwnd());
        SetFocus(page.m_list.hwnd());
        page.m_list.SetCurSel(row, TRUE);
        PumpPending();
    }

    // The module and template of a language; nullptr: the built-in texts.
    static HMODULE LoadLanguage(const wchar_t* library)
    {
        if (!library)
            return nullptr;
        const std::wstring path = RunningProgramPath().substr(0, RunningProgramPath().rfind(L'\\') + 1) + library;
        return LoadLibraryW(path.c_str());
    }
};

// In each language: the list, its rows as the probe found them, the header's
// titles and the icon-set combo named by its label.
TEST_F(PageAccessibility, ReadsRowsHeaderAndIconSetsInEachLanguage)
{
    WriteText(HKEY_CLASSES_ROOT, L"mplayer.avi", L"", L"AVI");
    WriteText(HKEY_CLASSES_ROOT, L"mplayer.mp3", L"", L"MP3");
    dist.WriteSettings("assos_video=brtv1=one\n");
    struct Case {
        const wchar_t* library;
        unsigned templateId;
        const wchar_t* iconsLabel;
    } const cases[] = {
        {nullptr, 131, L"图标集:"},
        {L"tavrin2.en.dll", 194, L"Icons:"},
        {L"tavrin2.tc.dll", 210, L"圖示集:"},
    };
    for (const Case& c : cases) {
        const std::string what = c.library ? ToUtf8(c.library) : "built-in";
        HMODULE library = LoadLanguage(c.library);
        ASSERT_TRUE(library || !c.library) << what;
        auto page = MakePage(AppModules{library, library ? win::ResourceModule() : nullptr, c.templateId});
        RunPage(*page, [&] {
            const PageTexts& texts = page->Model().m_catalogue.m_texts;
            AccessibleClient list(page->m_list.hwnd());
            ASSERT_TRUE(list) << what << " " << std::hex << list.Result();
            EXPECT_EQ(list.Role(), ROLE_SYSTEM_LIST) << what;
            EXPECT_EQ(list.Name(), texts.m_textTitle) << what;

            const std::vector<PageRow>& rows = page->Model().m_rows;
            const std::vector<long> children = list.Children();
            ASSERT_EQ(children.size(), rows.size()) << what;
            for (size_t i = 0; i < rows.size(); ++i) {
                const long child = children[i];
                const int row = static_cast<int>(i);
                EXPECT_EQ(child, row + 1) << what;
                EXPECT_EQ(list.Role(child), ROLE_SYSTEM_LISTITEM) << what << " " << row;
                EXPECT_EQ(list.Name(child), rows[i].extension + L", " + rows[i].description + L", " +
                                                page->m_list.GetItemText(row, 3))
                    << what << " " << row;
                // What the probe found: the program keys of avi and mp3.
                const bool ticked = row == kAvi || row == kMp3;
                ASSERT_EQ(rows[i].ticked, ticked) << what << " " << row;
                EXPECT_EQ((list.State(child) & STATE_SYSTEM_CHECKED) != 0, ticked)
                    << what << " " << row << " " << DescribeState(list.State(child));
                EXPECT_EQ(list.DefaultAction(child), ticked ? L"Uncheck" : L"Check") << what << " " << row;
                // What the row's tip says: which program opens the format now.
                EXPECT_EQ(list.Description(child), page->HoverText(row)) << what << " " << row;
            }

            AccessibleClient header(HeaderOf(*page));
            ASSERT_TRUE(header) << what;
            const std::vector<std::wstring> titles = {texts.m_textColAssociate, texts.m_textColExtension,
                                                      texts.m_textColDescription, texts.m_textColType};
            ASSERT_EQ(header.ChildCount(), 4) << what;
            for (long column = 1; column <= 4; ++column) {
                EXPECT_EQ(header.Role(column), ROLE_SYSTEM_COLUMNHEADER) << what;
                EXPECT_EQ(header.Name(column), titles[static_cast<size_t>(column - 1)]) << what << " " << column;
            }

            // Every control of the page has a name a reader can say.
            for (HWND child = GetWindow(page->hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                if (!(GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP))
                    continue;
                AccessibleClient control(child);
                EXPECT_FALSE(control.Name().empty()) << what << " control " << GetDlgCtrlID(child);
            }

            AccessibleClient icons(page->m_iconSetCombo.hwnd());
            ASSERT_TRUE(icons) << what;
            EXPECT_EQ(icons.Role(), ROLE_SYSTEM_COMBOBOX) << what;
            EXPECT_EQ(icons.Name(), c.iconsLabel) << what;
            EXPECT_EQ(icons.Value(), page->m_iconSetCombo.GetShownText()) << what;
            EXPECT_EQ(icons.Value(), L"micons.dll") << what;
            EXPECT_TRUE(icons.State() & STATE_SYSTEM_COLLAPSED) << what;
            ASSERT_EQ(icons.ChildCount(), 3) << what;
            for (long item = 1; item <= 3; ++item)
                EXPECT_EQ(icons.Name(item), page->m_iconSetCombo.GetLBText(static_cast<int>(item - 1))) << what;
            page->EndDialog(IDCANCEL);
        });
        page.reset();
        if (library)
            FreeLibrary(library);
    }
}

// Where the rows are, what lies under a point, the order, the focus and the
// selection: as the list shows them.
TEST_F(PageAccessibility, LocationHitTestNavigationFocusAndSelectionFollowTheList)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& l = page->m_list;
        AccessibleClient list(l.hwnd());
        ASSERT_TRUE(list);
        const long count = l.GetItemCount();
        for (int row : {0, 1, 5}) {
            RECT item{LVIR_BOUNDS, 0, 0, 0};
            l.Send(LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item));
            MapWindowPoints(l.hwnd(), nullptr, reinterpret_cast<POINT*>(&item), 2);
            const RECT seen = list.Location(row + 1);
            EXPECT_TRUE(EqualRect(&seen, &item)) << row;
            EXPECT_EQ(list.HitTest(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2}), row + 1);
        }
        EXPECT_EQ(list.HitTest(POINT{-5000, -5000}), -1);
        // The last row starts out of view, and is still there for a screen
        // reader's own navigation, which passes over invisible items.
        EXPECT_TRUE(list.State(count) & STATE_SYSTEM_OFFSCREEN);
        EXPECT_FALSE(list.State(count) & STATE_SYSTEM_INVISIBLE);
        EXPECT_FALSE(list.State(1) & STATE_SYSTEM_OFFSCREEN);

        struct Step {
            long direction, start, end;
        } const steps[] = {{NAVDIR_FIRSTCHILD, 0, 1}, {NAVDIR_LASTCHILD, 0, count}, {NAVDIR_NEXT, 1, 2},
                           {NAVDIR_DOWN, 4, 5},       {NAVDIR_PREVIOUS, 1, -1},    {NAVDIR_UP, 5, 4},
                           {NAVDIR_NEXT, count, -1}};
        for (const Step& s : steps)
            EXPECT_EQ(list.Navigate(s.direction, s.start), s.end) << s.direction << " from " << s.start;

        SetForegroundWindow(page->hwnd());
        EXPECT_EQ(list.Select(SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION, 8), S_OK);
        PumpPending();
        EXPECT_EQ(l.GetCurSel(), 7);
        EXPECT_EQ(GetFocus(), l.hwnd());
        EXPECT_EQ(list.Focus(), 8);
        EXPECT_EQ(list.Selection(), 8);
        const long state = list.State(8);
        EXPECT_TRUE((state & STATE_SYSTEM_FOCUSED) && (state & STATE_SYSTEM_SELECTED)) << DescribeState(state);
        EXPECT_FALSE(list.State(7) & STATE_SYSTEM_SELECTED);
        // Moved by the keyboard, the reader follows.
        TypeKey(VK_DOWN);
        EXPECT_TRUE(WAIT_FOR(list.Focus() == 9 && list.Selection() == 9));
        page->EndDialog(IDCANCEL);
    });
}

// The default action is Space: the same tick, and Associate writes the same keys.
TEST_F(PageAccessibility, DefaultActionTicksAndAssociateWritesWhatSpaceWrites)
{
    std::map<std::wstring, std::wstring> byAction, bySpace;
    auto page = MakePage();
    RunPage(*page, [&] {
        AccessibleClient list(page->m_list.hwnd());
        ASSERT_TRUE(list);
        ASSERT_EQ(list.DefaultAction(kAvi + 1), L"Check");
        EXPECT_EQ(list.DoDefaultAction(kAvi + 1), S_OK);
        EXPECT_EQ(page->m_list.GetCheckbox(kAvi, 0), 1);
        EXPECT_TRUE(list.State(kAvi + 1) & STATE_SYSTEM_CHECKED);
        EXPECT_EQ(list.DefaultAction(kAvi + 1), L"Uncheck");
        Press(*page, kIdAssociate);
        byAction = AviRegistry();

        // Unticked the same way and associated again: the format is given back.
        EXPECT_EQ(list.DoDefaultAction(kAvi + 1), S_OK);
        EXPECT_FALSE(list.State(kAvi + 1) & STATE_SYSTEM_CHECKED);
        Press(*page, kIdAssociate);
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.avi"));

        FocusRow(*page, kAvi);
        TypeKey(VK_SPACE);
        EXPECT_TRUE(WAIT_FOR(page->m_list.GetCheckbox(kAvi, 0) == 1));
        Press(*page, kIdAssociate);
        bySpace = AviRegistry();
        // A row without a check box has no action; an id past the rows is refused.
        EXPECT_EQ(list.DoDefaultAction(0), DISP_E_MEMBERNOTFOUND);
        EXPECT_EQ(list.DoDefaultAction(page->m_list.GetItemCount() + 1), E_INVALIDARG);
        page->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(byAction.at(L".avi|"), L"1:mplayer.avi" + std::wstring(1, L'\0'));
    EXPECT_GT(byAction.size(), 5u);
    EXPECT_EQ(byAction, bySpace);
}

// Ticks by mouse, Space, the default action and All; focus and selection
// moves; the icon-set combo's value and drop-down.
TEST_F(PageAccessibility, EventsArriveForTicksFocusSelectionAndTheCombo)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        WinEventRecorder events;
        ASSERT_TRUE(events);
        HWND list = page->m_list.hwnd();
        AccessibleClient reader(list);

        ClickAt(list, CellCenter(*page, 5, 0));
        ASSERT_EQ(page->m_list.GetCheckbox(5, 0), 1);
        EXPECT_TRUE(WAIT_FOR(events.Seen(EVENT_OBJECT_STATECHANGE, list, 6)));

        FocusRow(*page, 2);
        events.Clear();
        TypeKey(VK_DOWN);
        EXPECT_TRUE(WAIT_FOR(events.Seen(EVENT_OBJECT_FOCUS, list, 4)));
        EXPECT_TRUE(WAIT_FOR(events.Seen(EVENT_OBJECT_SELECTION, list, 4)));
        TypeKey(VK_SPACE);
        EXPECT_TRUE(WAIT_FOR(events.Seen(EVENT_OBJECT_STATECHANGE, list, 4)));

        events.Clear();
        EXPECT_EQ(reader.DoDefaultAction(11), S_OK);
        EXPECT_TRUE(WAIT_FOR(events.Seen(EVENT_OBJECT_STATECHANGE, list, 11)));

        // All ticks every row still unticked: 52 less the three above.
        events.Clear();
        Press(*page, kIdAll);
        EXPECT_TRUE(WAIT_FOR(events.Count(EVENT_OBJECT_STATECHANGE, list) == 49));
        EXPECT_FALSE(events.Seen(EVENT_OBJECT_STATECHANGE, list, 6));
        EXPECT_TRUE(events.Seen(EVENT_OBJECT_STATECHANGE, list, 1));

        // The icon-set combo: the value follows a new choice, the state the drop-down.
        CAdvComboBoxMod& combo = page->m_iconSetCombo;
        AccessibleClient icons(combo.hwnd());
        ASSERT_TRUE(icons);
        SetFocus(combo.hwnd());
        PumpPending();
        EXPECT_TRUE(icons.State() & STATE_SYSTEM_FOCUSED);
        events.Clear();
        const std::wstring before = icons.Value();
        TypeKey(VK_DOWN);
        EXPECT_TRUE(WAIT_FOR(events.Seen(EVENT_OBJECT_VALUECHANGE, combo.hwnd(), CHILDID_SELF)));
        EXPECT_NE(icons.Value(), before);
        EXPECT_EQ(icons.Value(), combo.GetShownText());
        EXPECT_EQ(icons.Value(), L"micons2.dll");
        EXPECT_TRUE(icons.State(2) & STATE_SYSTEM_SELECTED);
        // A reader's own choice moves it as the keys do.
        EXPECT_EQ(icons.Select(SELFLAG_TAKESELECTION, 3), S_OK);
        EXPECT_EQ(icons.Value(), L"micons3.dll");
        EXPECT_EQ(combo.GetCurSel(), 2);

        EXPECT_EQ(icons.DefaultAction(), L"Open");
        EXPECT_EQ(icons.DoDefaultAction(), S_OK);
        EXPECT_TRUE(WAIT_FOR(combo.IsDropped()));
        EXPECT_TRUE(icons.State() & STATE_SYSTEM_EXPANDED);
        EXPECT_FALSE(icons.State(1) & STATE_SYSTEM_INVISIBLE);
        EXPECT_TRUE(WAIT_FOR(events.Seen(EVENT_OBJECT_STATECHANGE, combo.hwnd(), CHILDID_SELF)));
        EXPECT_EQ(icons.DoDefaultAction(), S_OK);
        EXPECT_TRUE(WAIT_FOR(!combo.IsDropped()));
        EXPECT_TRUE(icons.State() & STATE_SYSTEM_COLLAPSED);
        page->EndDialog(IDCANCEL);
    });
}

// The Type box of a user row: a combo box named by its column, whose value
// is the chosen type, in each language's column title.
TEST_F(PageAccessibility, TheTypeBoxIsAComboNamedByItsColumn)
{
    dist.WriteSettings("assos_video=brtv1=one\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        const int row = 52;
        ClickAt(page->m_list.hwnd(), CellCenter(*page, row, 3));
        ASSERT_TRUE(WAIT_FOR(page->m_list.GetCombo() && page->m_list.GetCombo()->hwnd()));
        CXCombo& combo = *page->m_list.GetCombo();
        AccessibleClient box(combo.hwnd());
        ASSERT_TRUE(box);
        EXPECT_EQ(box.Role(), ROLE_SYSTEM_COMBOBOX);
        EXPECT_EQ(box.Name(), page->Model().m_catalogue.m_texts.m_textColType);
        EXPECT_EQ(box.Value(), page->m_list.GetItemText(row, 3));
        EXPECT_EQ(box.ChildCount(), static_cast<long>(page->Model().m_catalogue.m_typeNames.size()));
        EXPECT_EQ(box.Name(1), page->Model().m_catalogue.m_typeNames[0]);
        page->EndDialog(IDCANCEL);
    });
}

// Tab goes round every control the templates make tab stops, in their order;
// the list's focused row shows a dotted frame while keyboard cues are on.
TEST_F(PageAccessibility, TabFollowsTheTemplatesOrderAndTheFocusedRowShows)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        std::vector<HWND> stops;
        for (HWND child = GetWindow(page->hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(child) && IsWindowEnabled(child))
                stops.push_back(child);
        ASSERT_EQ(stops.front(), page->m_list.hwnd());
        EXPECT_EQ(stops.back(), page->m_iconSetCombo.hwnd());
        FocusRow(*page, 2);
        for (size_t i = 1; i <= stops.size(); ++i) {
            const HWND expected = stops[i % stops.size()];
            TypeKey(VK_TAB);
            EXPECT_TRUE(WaitFor([&] { return GetFocus() == expected; }, "the focus on tab stop " + std::to_string(i)))
                << GetDlgCtrlID(GetFocus());
        }
        TypeKey(VK_TAB, {VK_SHIFT});
        EXPECT_TRUE(WAIT_FOR(GetFocus() == stops.back()));
        TypeKey(VK_TAB);
        ASSERT_TRUE(WAIT_FOR(GetFocus() == page->m_list.hwnd()));
        PumpUntilIdle();

        // The dots of the frame: the selected row's text colour on its top
        // inner line, in the Description column (clear of check boxes).
        const auto dotsOnRow = [&](int row) {
            RECT rc{};
            page->m_list.GetSubItemRect(row, 2, LVIR_BOUNDS, rc);
            win::WindowDC dc(page->m_list.hwnd());
            int dots = 0;
            for (int x = rc.left + 2; x < rc.left + 60; ++x)
                dots += GetPixel(dc.get(), x, rc.top + 1) == GetSysColor(COLOR_HIGHLIGHTTEXT);
            return dots;
        };
        EXPECT_GT(dotsOnRow(2), 5);
        EXPECT_EQ(dotsOnRow(3), 0);
        // Gone with the focus, back with it. (Wine shows keyboard cues always:
        // it keeps UISF_HIDEFOCUS off whatever WM_CHANGEUISTATE asks.)
        TypeKey(VK_TAB);
        ASSERT_TRUE(WAIT_FOR(GetFocus() == stops[1]));
        PumpUntilIdle();
        EXPECT_EQ(dotsOnRow(2), 0);
        TypeKey(VK_TAB, {VK_SHIFT});
        ASSERT_TRUE(WAIT_FOR(GetFocus() == page->m_list.hwnd()));
        PumpUntilIdle();
        EXPECT_GT(dotsOnRow(2), 5);
        page->EndDialog(IDCANCEL);
    });
}

} // namespace
