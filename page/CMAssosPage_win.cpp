#include "page/CMAssosPage_win.h"

#include <commctrl.h>

#include <algorithm>
#include <array>

#include "assoc/Win32Registry.h"
#include "base/Paths.h"
#include "base/Platform.h"
#include "catalogue/Catalogue.h"
#include "combo/ThemeLibrary.h"
#include "listctrl/XCombo.h"
#include "session/Probe.h"
#include "win/Dpi.h"
#include "win/Handles.h"
#include "win/ResourceTexts.h"

namespace brellin {
namespace {
constexpr int kTypeListHeight = 5; // rows of a Type cell's drop-down
} // namespace

CMAssosPage::CMAssosPage(const AppModules& app) : CMAssosPage(app, Win32Registry()) {}

// The icon always comes from the program itself, before a language library
// becomes the resource module.
CMAssosPage::CMAssosPage(const AppModules& app, RegistryStore& registry, std::wstring programDir)
    : m_hIcon(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_BRELLIN))),
      m_model(LoadCatalogue(win::ResourceTextSource(app.m_languageModule ? app.m_languageModule : win::ResourceModule())),
              programDir.empty() ? ProgramDirectoryOf(RunningProgramPath()) : std::move(programDir)),
      m_registry(registry),
      m_templateModule(app.m_savedResourceModule ? app.m_savedResourceModule : win::ResourceModule()),
      m_dialogTemplateId(app.m_dialogTemplateId)
{
}

CMAssosPage::~CMAssosPage() = default;

Catalogue CMAssosPage::LoadCatalogue(const TextSource& texts)
{
    Catalogue catalogue = BuildCatalogue(texts);
    LoadReportTexts(texts, catalogue.m_texts);
    return catalogue;
}

void CMAssosPage::InitPlatform()
{
    Themes();
    CAdvComboBoxMod::RegisterWindowClass();
}

INT_PTR CMAssosPage::DoModal()
{
    return Dialog::DoModal(m_templateModule, m_dialogTemplateId, nullptr);
}

void CMAssosPage::DoDataExchange(win::DataExchange& dx)
{
    win::DDX_Control(dx, kIdIconSet, m_iconSetCombo);
    DDX_AdvComboText(dx, kIdIconSet, m_model.m_iconSetName);
    win::DDX_Control(dx, kIdList, m_list);
    win::DDX_Check(dx, kIdRightMenuOpen, m_model.m_rightMenuOpen);
    win::DDX_Check(dx, kIdRightMenuPlay, m_model.m_rightMenuPlay);
    win::DDX_Check(dx, kIdDshowToMpc, m_model.m_dshowToMpc);
    win::DDX_Control(dx, kIdDshowToMpc, m_dshowToMpcButton);
    // The rows are shown once at the start and then change by command
    // (ShowRows, ShowUserRow, ShowTicks): rewriting every cell here would
    // cost a paint per command and lose a typed Type text.
    if (dx.saving) {
        m_model.m_iconSetIndex = m_iconSetCombo.GetCurSel();
        ReadRows();
    }
}

bool CMAssosPage::PreTranslateMessage(MSG& msg)
{
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_MOUSEWHEEL ||
        msg.message == WM_MOUSEHWHEEL)
        HideHoverTip();
    if (msg.message == WM_KEYDOWN)
        ScheduleKeyboardTip();
    // Enter never reaches the default button: associating takes a click.
    // In a cell's choice box it is that box's own key (it takes the choice),
    // so it goes on to the box without the dialog's keyboard handling.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
        const CXCombo* combo = m_list.GetCombo();
        return !(combo && combo->hwnd() && msg.hwnd == combo->hwnd());
    }
    return Dialog::PreTranslateMessage(msg);
}

bool CMAssosPage::OnInitDialog()
{
    Dialog::OnInitDialog();
    Send(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    Send(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetWindowTextW(hwnd(), Texts().m_textTitle.c_str());

    m_model.Load(m_registry, RealFileSystem());

    for (const std::wstring& name : m_model.IconSets())
        m_iconSetCombo.AddString(name);
    m_iconSetCombo.SetCurSel(m_model.m_iconSetIndex);
    m_list.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetupColumns();
    // The list shows no text of its own: a screen reader names it by the page.
    SetWindowTextW(m_list.hwnd(), Texts().m_textTitle.c_str());
    // And says of each row what its tip says: which program opens it now.
    m_list.SetRowDescription([this](int row) { return HoverText(row); });
    FitSwitchTexts();
    ShowRows();
    if (m_model.MpcPresent())
        EnableWindow(m_dshowToMpcButton.hwnd(), TRUE);
    UpdateData(false);
    AddDefaultAppsItem();
    RECT window;
    GetWindowRect(hwnd(), &window);
    m_templateSize = {window.right - window.left, window.bottom - window.top};
    m_templateDpi = win::DpiOf(hwnd());
    SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return true;
}

void CMAssosPage::LimitShrinking(MINMAXINFO& limits) const
{
    if (m_templateSize.cx == 0 || !(GetWindowLongW(hwnd(), GWL_STYLE) & WS_THICKFRAME))
        return;
    const UINT dpi = win::DpiOf(hwnd());
    limits.ptMinTrackSize.x = std::max<LONG>(limits.ptMinTrackSize.x, MulDiv(m_templateSize.cx, dpi, m_templateDpi));
    limits.ptMinTrackSize.y = std::max<LONG>(limits.ptMinTrackSize.y, MulDiv(m_templateSize.cy, dpi, m_templateDpi));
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
        win::SelectObjectScope font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
        RECT need{};
        DrawTextW(dc.get(), text, -1, &need, DT_CALCRECT | DT_SINGLELINE);
        const int width = need.right + win::SystemMetric(SM_CXMENUCHECK, dpi) + win::Scale(4, dpi);
        if (width <= rc.right - rc.left)
            continue;
        int limit = dialog.right;
        for (HWND other = GetWindow(hwnd(), GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
            RECT o;
            GetWindowRect(other, &o);
            MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&o), 2);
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
    return ListColumnWidths(rc.right - rc.left, win::SystemMetric(SM_CXVSCROLL, win::DpiOf(hwnd())));
}

void CMAssosPage::OnDpiChanged(const RECT& suggested)
{
    // The system has scaled the controls and their fonts; the window takes
    // the place it suggests and the columns share out the list's new width.
    SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    const std::array<int, 4> widths = ColumnWidths();
    for (int column = 0; column < 4; ++column)
        m_list.Send(LVM_SETCOLUMNWIDTH, column, widths[column]);
    FitSwitchTexts();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CMAssosPage::SetupColumns()
{
    const std::array<int, 4> widths = ColumnWidths();
    const PageTexts& t = Texts();
    const std::wstring* titles[4] = {&t.m_textColAssociate, &t.m_textColExtension, &t.m_textColDescription,
                                     &t.m_textColType};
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
        SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        item.fmt |= HDF_IMAGE;
        item.iImage = 0;
        SendMessageW(header, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    for (int column = 0; column < 4; ++column) {
        LVCOLUMNW col{};
        col.mask = LVCF_FMT | LVCF_SUBITEM;
        col.fmt = LVCFMT_CENTER;
        col.iSubItem = column;
        m_list.Send(LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(&col));
    }
}

void CMAssosPage::ShowRows()
{
    CXListCtrl::UpdateLock lock(m_list);
    m_list.DeleteAllItems();
    const FormatTable& formats = m_model.m_catalogue.m_formats;
    for (int i = 0, rows = static_cast<int>(m_model.m_rows.size()); i < rows; ++i) {
        const PageRow& row = m_model.m_rows[static_cast<size_t>(i)];
        if (!row.builtin) {
            ShowUserRow(i);
            continue;
        }
        const COLORREF background = RowBackgroundOf(row.type);
        m_list.InsertItem(i, L"", 0, background);
        m_list.SetCheckbox(i, 0, row.ticked ? 1 : 0);
        m_list.SetItemText(i, 1, row.extension.c_str(), 0, background);
        m_list.SetItemText(i, 2, row.description.c_str(), 0, background);
        m_list.SetItemText(i, 3, formats.Types[static_cast<size_t>(i)].c_str(), 0, background);
    }
}

void CMAssosPage::ShowUserRow(int row)
{
    const PageRow& r = m_model.m_rows[static_cast<size_t>(row)];
    m_list.InsertItem(row, L"");
    m_list.SetCheckbox(row, 0, r.ticked ? 1 : 0);
    m_list.SetItemText(row, 1, r.extension.c_str());
    m_list.SetEdit(row, 1);
    m_list.SetItemText(row, 2, r.description.c_str());
    m_list.SetEdit(row, 2);
    m_list.SetComboBox(row, 3, CellCombo::On, &m_model.m_catalogue.m_typeNames, kTypeListHeight, r.type,
                       ComboOrder::AsGiven);
}

void CMAssosPage::ShowTicks()
{
    // Only the boxes that change are drawn again.
    for (int row = 0, rows = std::min(RowCount(), static_cast<int>(m_model.m_rows.size())); row < rows; ++row) {
        const int ticked = m_model.m_rows[static_cast<size_t>(row)].ticked ? 1 : 0;
        if (m_list.GetCheckbox(row, 0) != ticked)
            m_list.SetCheckbox(row, 0, ticked);
    }
}

void CMAssosPage::ReadRows()
{
    m_model.ReadRows(
        RowCount(), [&](int row, int column) { return m_list.GetItemText(row, column); },
        [&](int row) { return m_list.GetCheckbox(row, 0) != 0; });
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
    return Dialog::OnCommand(id, code, control);
}

} // namespace brellin
