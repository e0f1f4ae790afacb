/*
 * Builds the association dialog and fills its list from three sources: the built-in catalogue, the
 * user formats in pz.ini, and program keys found in the registry that no row names yet. The
 * constructor loads texts and tables and works out the paths, DoModal opens the window, and
 * OnInitDialog does the rest in a fixed order. Built-in rows come first and keep their catalogue
 * index, so a row number below m_builtinCount identifies one, and user rows follow. Each registry
 * probe reads and updates the shared m_iconLibrary and m_iconLibraryDetected, so the icon set in
 * use is selected only after the built-in rows have been probed.
 */
#include "page/CMAssosPage.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <unordered_set>

#include "assoc/Win32Registry.h"
#include "base/Paths.h"
#include "base/Platform.h"
#include "base/Strings.h"
#include "catalogue/Catalogue.h"
#include "combo/ThemeLibrary.h"
#include "listctrl/XCombo.h"
#include "page/Probe.h"
#include "page/ResourceTextSource_win.h"
#include "page/UserFormats.h"
#include "win/Dpi.h"
#include "win/Handles.h"

namespace brellin {
namespace {
constexpr int kAppIconId = 128;

// The settings keys of the user's own formats, in the order their rows appear,
// with the index of their type in m_typeNames.
struct UserFormatKey {
    const wchar_t* key;
    int typeIndex;
};
// The type index does not follow from the position: playlists are type 2 but come last. Moving an
// entry moves its rows, while changing its number changes their type.
constexpr UserFormatKey kUserFormatKeys[] = {
    {L"assos_video", 0}, {L"assos_audio", 1}, {L"assos_flash", 3}, {L"assos_dshow", 4}, {L"assos_playlist", 2},
};

} // namespace

CMAssosPage::CMAssosPage(const AppModules& app) : CMAssosPage(app, Win32Registry()) {}

// The store is kept by reference and must outlive the page. All paths are made by plain
// concatenation, so a programDir without its trailing backslash would give wrong file names.
CMAssosPage::CMAssosPage(const AppModules& app, RegistryStore& registry, std::wstring programDir)
    : m_registry(registry), m_dialogTemplateId(app.m_dialogTemplateId)
{
    // The icon always comes from the program itself, before a language library
    // becomes the resource module.
    m_hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIconId));
    LoadTexts(app);
    m_programDir = programDir.empty() ? ProgramDirectoryOf(RunningProgramPath()) : std::move(programDir);
    // A bare file name, spelled like the first entry of the icon-set box. It is only the starting
    // value, which ProbeAssociation may replace.
    m_iconLibrary = L"micons.dll";
    m_defaultIconLibrary = m_programDir + L"micons.dll";
    m_mplayerPath = m_programDir + L"mplayer.exe";
}

CMAssosPage::~CMAssosPage() = default;

void CMAssosPage::LoadTexts(const AppModules& app)
{
    // This has to happen before the text source is built, because the source is given whichever
    // module is current at that moment.
    if (app.m_languageModule)
        win::SetResourceModule(app.m_languageModule);
    const ResourceTextSource texts(win::ResourceModule());
    Catalogue catalogue = BuildCatalogue(texts);
    LoadReportTexts(texts, catalogue.m_texts);
    // The dialog templates lie in the program itself.
    if (app.m_savedResourceModule)
        win::SetResourceModule(app.m_savedResourceModule);

    // The cast assigns only the PageTexts base part of the page. LoadReportTexts has to be
    // finished by now, since the texts are moved out of the catalogue here.
    static_cast<PageTexts&>(*this) = std::move(catalogue.m_texts);
    m_formats = std::move(catalogue.m_formats);
    // These limits are row indexes into m_formats and must come from the same catalogue as the
    // table.
    m_videoEnd = catalogue.m_videoEnd;
    m_audioEnd = catalogue.m_audioEnd;
    m_builtinCount = catalogue.m_builtinCount;
    m_typeNames = std::move(catalogue.m_typeNames);
}

void CMAssosPage::InitPlatform()
{
    Themes();
    CAdvComboBoxMod::RegisterWindowClass();
}

INT_PTR CMAssosPage::DoModal()
{
    // The template is looked up in the module that is current now, which is why LoadTexts puts the
    // saved module back first.
    return Dialog::DoModal(win::ResourceModule(), m_dialogTemplateId, nullptr);
}

void CMAssosPage::DoDataExchange(win::DataExchange& dx)
{
    // UpdateData(false) writes the members to the controls and UpdateData(true) reads them back,
    // so code that sets a switch member before an update need not touch its check box.
    win::DDX_Control(dx, kIdIconSet, m_iconSetCombo);
    DDX_AdvComboText(dx, m_iconSetName);
    win::DDX_Control(dx, kIdList, m_list);
    win::DDX_Check(dx, kIdRightMenuOpen, m_rightMenuOpen);
    win::DDX_Check(dx, kIdRightMenuPlay, m_rightMenuPlay);
    win::DDX_Check(dx, kIdDshowToMpc, m_dshowToMpc);
    win::DDX_Control(dx, kIdDshowToMpc, m_dshowToMpcButton);
}

bool CMAssosPage::PreTranslateMessage(MSG& msg)
{
    // Enter never reaches the default button: associating takes a click.
    // In a cell's choice box it is that box's own key (it takes the choice),
    // so it goes on to the box without the dialog's keyboard handling.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
        const CXCombo* combo = m_list.GetCombo();
        // True means the message is used up. Enter gets through only when the box exists, has a
        // window and is itself the target; with no box open the result is true and the key is
        // dropped.
        return !(combo && combo->hwnd() && msg.hwnd == combo->hwnd());
    }
    return Dialog::PreTranslateMessage(msg);
}

bool CMAssosPage::OnInitDialog()
{
    // The control members are bound through DoDataExchange and used from here on, so the base call
    // has to come first.
    Dialog::OnInitDialog();
    Send(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    Send(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetWindowTextW(hwnd(), m_textTitle.c_str());

    // The scope, the menu switches and the user formats below are all read from this
    // configuration.
    m_config.Load(m_programDir + L"pz.ini");
    std::wstring scope;
    m_config.GetValue(L"assos_scope", scope);
    m_assocScope = DecideAssocScope(m_registry, scope);
    FillIconSets();

    m_list.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetupColumns();
    FitSwitchTexts();
    FillBuiltinRows();
    // Has to follow FillBuiltinRows, whose probes may have changed m_iconLibrary, and
    // FillIconSets, which supplies the entries to search.
    SelectIconSetInUse();

    m_mpcPath = m_programDir + L"tools\\mplayerc.exe";
    if (PathExists(m_mpcPath)) {
        EnableWindow(m_dshowToMpcButton.hwnd(), TRUE);
        m_dshowToMpc = 1;
    }
    m_specialConfigPresent = PathExists(m_programDir + L"SpecialConfig");

    {
        // One lock spans all the user rows. The braces release it before the controls are updated
        // below.
        CXListCtrl::UpdateLock lock(m_list);
        ReadMenuSwitches();
        for (const auto& [key, typeIndex] : kUserFormatKeys)
            LoadUserFormats(key, typeIndex);
        // Comes after the saved formats, because it leaves out what the list already names; run
        // earlier, it would add saved formats a second time.
        LoadUnlistedProgramKeys();
    }
    // Shows the switch values that were set above in the members only.
    UpdateData(false);
    AddDefaultAppsItem();
    SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return true;
}

// The default set first, then the sets under "skin", found without changing
// the process's current directory.
void CMAssosPage::FillIconSets()
{
    // The default must stay at index 0: SelectIconSetInUse treats that index as already selected.
    m_iconSetCombo.AddString(L"micons.dll");
    m_iconSetCombo.SetCurSel(0);
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = m_programDir + L"skin\\micons*.dll";
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // A missing folder or no matching file ends here, leaving just the default set.
    if (search == INVALID_HANDLE_VALUE)
        return;
    // The first match has already been delivered by FindFirstFileW, so it is handled before the
    // next one is asked for.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            m_iconSetCombo.AddString(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void CMAssosPage::SelectIconSetInUse()
{
    const int index = m_iconSetCombo.FindStringExact(-1, m_iconLibrary);
    // Index 0 is selected already, and a negative result means no entry has that name; both leave
    // the selection alone.
    if (index > 0)
        m_iconSetCombo.SetCurSel(index);
}

void CMAssosPage::ReadMenuSwitches()
{
    bool value = false;
    // Only an explicit value opposite to the member's default changes anything: false for this
    // switch, which starts at 1, and true for the next, which starts at 0. A missing key keeps the
    // default.
    if (m_config.GetBool(L"assos_rightmenu", value) && !value)
        m_rightMenuOpen = 0;
    value = false;
    if (m_config.GetBool(L"assos_rightmenu2", value) && value)
        m_rightMenuPlay = 1;
}

void CMAssosPage::FitSwitchTexts()
{
    // Fonts do not grow exactly with the scale (and a CJK fallback font is
    // wider than the dialog font it stands in for): a switch whose text does
    // not fit takes room up to its right-hand neighbour.
    const UINT dpi = win::DpiOf(hwnd());
    RECT dialog;
    GetClientRect(hwnd(), &dialog);
    for (int id : {kIdDshowToMpc, kIdRightMenuOpen, kIdRightMenuPlay}) {
        HWND box = GetDlgItem(hwnd(), id);
        wchar_t text[256] = {};
        if (!box || !GetWindowTextW(box, text, 256))
            continue;
        RECT rc;
        GetWindowRect(box, &rc);
        MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&rc), 2);
        win::WindowDC dc(box);
        // Measuring needs the control's own font, as a fresh device context has another one
        // selected. Being declared after dc, this scope ends first and restores the old font
        // before the context is released.
        win::SelectObjectScope font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
        RECT need{};
        DrawTextW(dc.get(), text, -1, &need, DT_CALCRECT | DT_SINGLELINE);
        // Room for the text, the check mark and a gap of 4 pixels at 96 dpi, scaled for the
        // window.
        const int width = need.right + win::SystemMetric(SM_CXMENUCHECK, dpi) + win::Scale(4, dpi);
        if (width <= rc.right - rc.left)
            continue;
        int limit = dialog.right;
        for (HWND other = GetWindow(hwnd(), GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
            RECT o;
            GetWindowRect(other, &o);
            MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&o), 2);
            // Only windows that start at or beyond the box's right edge and share some of its
            // height count as neighbours. For a box from 10 to 110 and a neighbour at 180, limit
            // becomes 179, so a needed width of 190 is cut to 169.
            if (other != box && o.left >= rc.right && o.top < rc.bottom && o.bottom > rc.top)
                limit = std::min<int>(limit, o.left - 1);
        }
        SetWindowPos(box, nullptr, 0, 0, std::min<int>(width, limit - rc.left), rc.bottom - rc.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

std::array<int, 4> CMAssosPage::ColumnWidths() const
{
    RECT rc{};
    GetWindowRect(m_list.hwnd(), &rc);
    const int bar = win::SystemMetric(SM_CXVSCROLL, win::DpiOf(hwnd()));
    // Room for the vertical scroll bar is set aside whether or not it is showing, so its
    // appearance does not push the columns out of view.
    const int width = (rc.right - rc.left) - 2 - bar;
    std::array<int, 4> widths{width * 5 / 64, width * 10 / 64, width * 30 / 64, 0};
    // The last column takes what integer division left over. With a list 659 wide and a bar of 17,
    // width is 640 and the columns get 50, 100, 300 and 188.
    widths[3] = width - (widths[0] + widths[1] + widths[2]) - 2;
    return widths;
}

void CMAssosPage::OnDpiChanged(const RECT& suggested)
{
    // The system has scaled the controls and their fonts; the window takes
    // the place it suggests and the columns share out the list's new width.
    SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Measured after the window has moved, since ColumnWidths reads the list's present size and
    // dpi.
    const std::array<int, 4> widths = ColumnWidths();
    for (int column = 0; column < 4; ++column)
        m_list.Send(LVM_SETCOLUMNWIDTH, column, widths[column]);
    FitSwitchTexts();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CMAssosPage::SetupColumns()
{
    const std::array<int, 4> widths = ColumnWidths();
    const std::wstring* titles[4] = {&m_textColAssociate, &m_textColExtension, &m_textColDescription, &m_textColType};
    for (int column = 0; column < 4; ++column) {
        LVCOLUMNW col{};
        col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        col.fmt = LVCFMT_CENTER;
        col.cx = widths[column];
        col.pszText = const_cast<wchar_t*>(titles[column]->c_str());
        col.iSubItem = column;
        m_list.Send(LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&col));
    }
    // Image 0 is the header's "no check box" state: nothing is drawn for it.
    HWND header = reinterpret_cast<HWND>(m_list.Send(LVM_GETHEADER));
    const int items = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < items; ++i) {
        HDITEMW item{};
        item.mask = HDI_FORMAT | HDI_IMAGE;
        // The present format is read first so that adding the image flag keeps the alignment and
        // text flags.
        SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        item.fmt |= HDF_IMAGE;
        item.iImage = 0;
        SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    for (int column = 0; column < 4; ++column) {
        LVCOLUMNW col{};
        // The mask leaves out width and text, so this second pass keeps both as they were
        // inserted.
        col.mask = LVCF_FMT | LVCF_SUBITEM;
        col.fmt = LVCFMT_CENTER;
        col.iSubItem = column;
        m_list.Send(LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(&col));
    }
}

bool CMAssosPage::ProbeAssociation(const std::wstring& extension)
{
    // The detection state goes in by copy and is stored back after the call, so one probe's
    // findings carry over to the next and the order of probes can matter. The call below needs its
    // namespace because this member hides the free function.
    IconLibraryDetection detection{m_iconLibrary, m_iconLibraryDetected};
    const bool associated = brellin::ProbeAssociation(m_registry, extension, detection);
    m_iconLibrary = std::move(detection.m_iconLibrary);
    m_iconLibraryDetected = detection.m_iconLibraryDetected;
    return associated;
}

void CMAssosPage::FillBuiltinRows()
{
    CXListCtrl::UpdateLock lock(m_list);
    m_list.DeleteAllItems();
    // Row i shows format i; LoadUnlistedProgramKeys relies on this when it takes extensions from
    // the table instead of the cells. These rows get no cell editors, unlike the user rows.
    for (int i = 0; i < m_formats.size(); ++i) {
        const COLORREF background = RowBackgroundOf(m_formats.FormatTypes[i]);
        const bool associated = ProbeAssociation(m_formats.Extensions[i]);
        m_list.InsertItem(i, L"", 0, background);
        m_list.SetCheckbox(i, 0, associated ? 1 : 0);
        m_list.SetItemText(i, 1, m_formats.Extensions[i].c_str(), 0, background);
        m_list.SetItemText(i, 2, m_formats.Descriptions[i].c_str(), 0, background);
        m_list.SetItemText(i, 3, m_formats.Types[i].c_str(), 0, background);
    }
}

void CMAssosPage::LoadUserFormats(const std::wstring& key, int typeIndex)
{
    std::wstring value;
    if (!m_config.GetValue(key, value))
        return;
    // The row shows the extension as it was stored, while the probe uses the form UserExtensionOf
    // gives. A missing key has already returned without adding rows.
    for (const UserFormat& format : ParseUserFormatList(value))
        AppendUserRow(format.extension, format.description, typeIndex,
                      ProbeAssociation(UserExtensionOf(format.extension)));
}

// Formats associated from rows that are gone (added in an earlier run, since
// deleted or renamed) stay associated: they come back as ticked user rows, so
// that they can be given back. Only extensions a user row could register.
void CMAssosPage::LoadUnlistedProgramKeys()
{
    std::unordered_set<std::wstring> named;
    for (int row = 0, rows = RowCount(); row < rows; ++row) {
        // Names are lowered on both sides of the comparison, so a difference in ASCII case alone
        // does not bring a format back twice.
        named.insert(LowerAscii(row < m_builtinCount ? m_formats.Extensions[row]
                                                     : UserExtensionOf(m_list.GetItemText(row, 1))));
    }
    const auto listed = [&](const std::wstring& extension) {
        // True means leave it out: a user row would register a different name, the name is not
        // usable, or a row already has it.
        return UserExtensionOf(extension) != extension || !IsUsableUserExtension(extension) ||
               named.count(LowerAscii(extension)) != 0;
    };
    // The search is complete before the first row is appended, so the new rows do not affect it.
    // They are ticked without a probe because their program key was just found.
    for (const ProgramKeyFormat& format : FindProgramKeys(m_registry, listed))
        AppendUserRow(format.extension, format.description, TypeIndexOfCommand(format.openCommand), true);
}

void CMAssosPage::AppendUserRow(const std::wstring& extension, const std::wstring& description, int typeIndex,
                                bool associated)
{
    // The count before insertion is the index of the new last row: with 120 rows the new one is
    // 120. The callers' update lock covers the changes, as none is taken here.
    const int row = RowCount();
    m_list.InsertItem(row, L"");
    m_list.SetCheckbox(row, 0, associated ? 1 : 0);
    m_list.SetItemText(row, 1, extension.c_str());
    m_list.SetEdit(row, 1);
    m_list.SetItemText(row, 2, description.c_str());
    m_list.SetEdit(row, 2);
    m_list.SetComboBox(row, 3, TRUE, &m_typeNames, kTypeListHeight, typeIndex, FALSE);
}

int CMAssosPage::RowCount() const
{
    return static_cast<int>(m_list.Send(LVM_GETITEMCOUNT));
}

bool CMAssosPage::OnCommand(WORD id, WORD code, HWND control)
{
    // A choice made in a cell a moment ago reaches its row before any command
    // of the page reads or changes rows.
    const bool iconSetChoice =
        id == kIdIconSet && (code == CBN_DROPDOWN || code == CBN_SELENDOK || code == CBN_SELCHANGE);
    // A null control means a menu or accelerator, whose code can equal BN_CLICKED. The combo codes
    // are tested together with the id because other control classes reuse the same numbers.
    if (control && (code == BN_CLICKED || iconSetChoice))
        m_list.SettleEditors();
    if (code == BN_CLICKED) {
        switch (id) {
        case kIdAssociate: OnAssociate(); return true;
        case kIdAdd: OnAdd(); return true;
        case kIdDelete: OnDelete(); return true;
        case kIdAll: OnAll(); return true;
        case kIdNone: OnNone(); return true;
        case kIdVideo: OnVideo(); return true;
        }
    }
    // Icon-set notifications arrive here too: their cell editors are settled above, but the base
    // class still handles them.
    return Dialog::OnCommand(id, code, control);
}

} // namespace brellin
