// How the format list paints: every cell through custom draw, the bands
// around the rows in the background erase, and the empty-list text.
#include "listctrl/XListCtrl.h"
#include "win/Dpi.h"
#include "win/Handles.h"

#include <algorithm>

namespace {

constexpr COLORREF kCheckboxFrame = RGB(51, 102, 153);
constexpr COLORREF kCheckMark = RGB(51, 153, 51);
// The check box's side at 96 DPI: a row of the dialog font's height.
constexpr int kCheckboxSide96 = 13;
constexpr wchar_t kEmptyListText[] = L"There are no items to show in this view.";

void FillSolid(HDC dc, const RECT& rc, COLORREF color)
{
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    win::UniqueBrush brush(CreateSolidBrush(color));
    FillRect(dc, &rc, brush.get());
}

// The tick, drawn for a 13-pixel box at 96 DPI and scaled: a column of three
// pixels at every x from 3 to 9, its top on the line (3,5)-(5,7)-(9,3).
void DrawCheckMark(HDC dc, int left, int top, UINT dpi, COLORREF color)
{
    const auto lineTop = [](double x) { return x <= 5 ? 2 + x : 12 - x; };
    const int thickness = win::Scale(3, dpi);
    win::UniquePen pen(CreatePen(PS_SOLID, 1, color));
    win::SelectObjectScope keep(dc, pen.get());
    for (int x = win::Scale(3, dpi); x < win::Scale(10, dpi); ++x) {
        const double x96 = static_cast<double>(x) * win::kBaseDpi / dpi;
        const int y = static_cast<int>(lineTop(x96) * dpi / win::kBaseDpi + 0.5);
        MoveToEx(dc, left + x, top + y, nullptr);
        LineTo(dc, left + x, top + y + thickness);
    }
}

} // namespace

LRESULT CXListCtrl::OnCustomDraw(NMLVCUSTOMDRAW& draw)
{
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        break;
    default:
        return CDRF_DODEFAULT;
    }
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    // The list view (Wine's) also asks for the row half hidden above the
    // first one shown: its foot would show in the band under the header.
    if (row < static_cast<int>(Send(LVM_GETTOPINDEX)))
        return CDRF_SKIPDEFAULT;
    const int column = draw.iSubItem;
    CellArray* cells = CellArray::FromItemData(draw.nmcd.lItemlParam);
    const CellData* cell = cells ? cells->At(column) : nullptr;
    COLORREF background = cell ? cell->crBackground : Color(kWindow);
    COLORREF text = cell ? cell->crText : Color(kWindowText);
    // The rows' own colours (by format type) give way to the user's scheme.
    if (m_bHighContrast) {
        background = Color(kWindow);
        text = Color(kWindowText);
    }
    draw.clrText = text;
    draw.clrTextBk = background;

    RECT rc{};
    GetSubItemRect(row, column, LVIR_BOUNDS, rc);
    if (cell && cell->nCheckedState != -1)
        DrawCheckbox(row, column, draw.nmcd.hdc, text, background, rc, cells);
    else
        DrawText(row, column, draw.nmcd.hdc, text, background, rc, cells);
    return CDRF_SKIPDEFAULT;
}

void CXListCtrl::GetDrawColors(int nItem, int nSubItem, COLORREF& crText, COLORREF& crBackground) const
{
    if (!(Send(LVM_GETITEMSTATE, nItem, LVIS_SELECTED) & LVIS_SELECTED))
        return;
    const bool fullRow = Send(LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_FULLROWSELECT;
    if (!fullRow && nSubItem != 0)
        return;
    // In high contrast the button face may be the window's colour: a selection
    // without the focus keeps the highlight, the focus rectangle tells them apart.
    if (GetFocus() == hwnd() || m_bHighContrast) {
        crText = Color(kHighlightText);
        crBackground = Color(kHighlight);
    } else if (GetWindowLongW(hwnd(), GWL_STYLE) & LVS_SHOWSELALWAYS) {
        crText = Color(kWindowText);
        crBackground = Color(kBtnFace);
    }
}

void CXListCtrl::DrawCheckbox(int nItem, int nSubItem, HDC dc, COLORREF crText, COLORREF crBackground,
                              const RECT& rect, CellArray* cells)
{
    if (IsRectEmpty(&rect))
        return;
    GetDrawColors(nItem, nSubItem, crText, crBackground);
    win::SavedDCState keep(dc);
    FillSolid(dc, rect, crBackground);

    // The box fills the row's height, as the font makes it, but keeps its
    // size for the display scale when the font makes rows taller.
    const UINT dpi = win::DpiOf(hwnd());
    const int side = std::min<int>(rect.bottom - rect.top - 1, win::Scale(kCheckboxSide96, dpi));
    const std::wstring text = GetItemText(nItem, nSubItem);
    RECT box{rect.left + win::Scale(9, dpi), rect.top + (rect.bottom - 1 - rect.top - side) / 2, 0, 0};
    if (text.empty())
        box.left = rect.left + (rect.right - rect.left) / 2 - side / 2 - 1;
    box.right = box.left + side;
    box.bottom = box.top + side;
    // In high contrast the box takes the row's colours: its inside the
    // background, its frame and tick the text.
    FillSolid(dc, box, m_bHighContrast ? crBackground : Color(kWindow));
    win::UniqueBrush frame(CreateSolidBrush(m_bHighContrast ? crText : kCheckboxFrame));
    FrameRect(dc, &box, frame.get());

    const CellData* cell = cells ? cells->At(nSubItem) : nullptr;
    if (cell && cell->nCheckedState == 1)
        DrawCheckMark(dc, box.left, box.top, dpi, m_bHighContrast ? crText : kCheckMark);

    if (!text.empty()) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, crText);
        RECT textRect = rect;
        textRect.left = box.right + win::Scale(4, dpi);
        ::DrawTextW(dc, text.c_str(), -1, &textRect,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
}

void CXListCtrl::DrawText(int nItem, int nSubItem, HDC dc, COLORREF crText, COLORREF crBackground,
                          const RECT& rect, CellArray*)
{
    if (IsRectEmpty(&rect))
        return;
    GetDrawColors(nItem, nSubItem, crText, crBackground);
    win::SavedDCState keep(dc);
    FillSolid(dc, rect, crBackground);
    const std::wstring text = GetItemText(nItem, nSubItem);
    if (text.empty())
        return;

    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    HDITEMW column{};
    column.mask = HDI_FORMAT;
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    if (header && SendMessageW(header, HDM_GETITEMW, nSubItem, reinterpret_cast<LPARAM>(&column))) {
        const int justify = column.fmt & HDF_JUSTIFYMASK;
        if (justify == HDF_CENTER)
            format |= DT_CENTER;
        else if (justify != 0)
            format |= DT_RIGHT;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, crText);
    SetBkColor(dc, crBackground);
    RECT textRect = rect;
    const int padding = win::Scale(m_nPadding, win::DpiOf(hwnd()));
    textRect.left += padding;
    textRect.right -= padding;
    ::DrawTextW(dc, text.c_str(), -1, &textRect, format);
}

void CXListCtrl::OnPaint()
{
    Default();
    if (GetItemCount() != 0) {
        DrawFocusCue();
        return;
    }
    win::WindowDC dc(hwnd());
    win::SavedDCState keep(dc.get());
    RECT rc;
    GetWindowRect(hwnd(), &rc);
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&rc), 2);
    if (HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER))) {
        RECT item{};
        SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
        rc.top += item.bottom;
    }
    rc.top += win::Scale(10, win::DpiOf(hwnd()));
    FillSolid(dc.get(), rc, Color(kWindow));
    SetTextColor(dc.get(), Color(kWindowText));
    SetBkColor(dc.get(), Color(kWindow));
    SelectObject(dc.get(), GetStockObject(ANSI_VAR_FONT));
    ::DrawTextW(dc.get(), kEmptyListText, -1, &rc, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
}

void CXListCtrl::DrawFocusCue()
{
    // Shown as the dialog's keyboard cues say (WM_UPDATEUISTATE): from the
    // first key on, or always when the user asked for them.
    if (GetFocus() != hwnd() || (Send(WM_QUERYUISTATE) & UISF_HIDEFOCUS))
        return;
    const int row = static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    RECT rc{LVIR_BOUNDS, 0, 0, 0};
    if (row < 0 || !Send(LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc)))
        return;
    RECT client;
    GetClientRect(hwnd(), &client);
    rc.left = std::max(rc.left, client.left);
    rc.right = std::min(rc.right, client.right);
    // Inside the row, off the grid lines and the selection's edge pixels;
    // not drawn over the header.
    InflateRect(&rc, -2, -1);
    if (HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER)); win::HasStyle(header, WS_VISIBLE)) {
        RECT h{};
        GetWindowRect(header, &h);
        if (rc.top < client.top + (h.bottom - h.top))
            return;
    }
    if (rc.right - rc.left < 2 || rc.bottom - rc.top < 2)
        return;
    COLORREF text = Color(kWindowText), background = Color(kWindow);
    GetDrawColors(row, 1, text, background);
    win::WindowDC dc(hwnd());
    // A dotted line that is not XOR-drawn: painting it twice changes nothing.
    // The pen outlives the saved state, which deselects it before it goes.
    win::UniquePen pen(CreatePen(PS_DOT, 1, text));
    win::SavedDCState keep(dc.get());
    SelectObject(dc.get(), pen.get());
    SetBkMode(dc.get(), TRANSPARENT);
    const POINT corners[] = {{rc.left, rc.top}, {rc.right - 1, rc.top}, {rc.right - 1, rc.bottom - 1},
                             {rc.left, rc.bottom - 1}, {rc.left, rc.top}};
    MoveToEx(dc.get(), corners[0].x, corners[0].y, nullptr);
    for (int i = 1; i < 5; ++i)
        LineTo(dc.get(), corners[i].x, corners[i].y);
}

LRESULT CXListCtrl::OnEraseBkgnd(HDC dc)
{
    const int count = GetItemCount();
    RECT clip;
    if (count == 0 || GetClipBox(dc, &clip) == ERROR)
        return Default();
    const int first = static_cast<int>(Send(LVM_GETTOPINDEX));
    const int last = std::min(first + static_cast<int>(Send(LVM_GETCOUNTPERPAGE)), count - 1);
    RECT firstRow{LVIR_BOUNDS, 0, 0, 0};
    RECT lastRow{LVIR_BOUNDS, 0, 0, 0};
    Send(LVM_GETITEMRECT, first, reinterpret_cast<LPARAM>(&firstRow));
    Send(LVM_GETITEMRECT, last, reinterpret_cast<LPARAM>(&lastRow));
    // The rows themselves are painted by the cell painters.
    FillSolid(dc, RECT{clip.left, clip.top, clip.right, firstRow.top}, Color(kWindow));
    FillSolid(dc, RECT{clip.left, lastRow.bottom, clip.right, clip.bottom}, Color(kWindow));
    FillSolid(dc, RECT{firstRow.right, firstRow.top, clip.right, lastRow.bottom}, Color(kWindow));
    return TRUE;
}
