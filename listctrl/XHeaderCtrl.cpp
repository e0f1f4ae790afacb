/*
 * Paints the list's header in place of the platform control, which still holds the items and their
 * layout. WM_PAINT goes through an off-screen DC into Paint, which fills the background, walks the
 * items in screen order, hands each title to DrawItem, and adds dividers and the outer frame.
 * System colours are cached by ReadColors and read again when the settings change.
 */
#include "listctrl/XHeaderCtrl.h"

#include "listctrl/ListAccessible.h"
#include "listctrl/MemDC.h"
#include "win/Dpi.h"
#include "win/Handles.h"

#include <iterator>

namespace {

// Opaque text output without any text fills the rectangle with the background colour, so no brush
// is needed. The DC keeps that background colour afterwards, which is why Paint sets the face
// colour again before each title.
void FillSolid(HDC dc, int x, int y, int cx, int cy, COLORREF color)
{
    const RECT rc{x, y, x + cx, y + cy};
    SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

// Light top and left edges, dark bottom and right edges, line pixels each.
void Draw3dFrame(HDC dc, const RECT& rc, COLORREF topLeft, COLORREF bottomRight, int line)
{
    const int cx = rc.right - rc.left;
    const int cy = rc.bottom - rc.top;
    // The light strips stop one line short and the dark ones are drawn last, so the top right and
    // bottom left corners are dark. With cx = 100 and line = 1 the top strip covers x = 0 to 98
    // and the right strip x = 99.
    FillSolid(dc, rc.left, rc.top, cx - line, line, topLeft);
    FillSolid(dc, rc.left, rc.top, line, cy - line, topLeft);
    FillSolid(dc, rc.right - line, rc.top, line, cy, bottomRight);
    FillSolid(dc, rc.left, rc.bottom - line, cx, line, bottomRight);
}

} // namespace

CXHeaderCtrl::CXHeaderCtrl()
{
    ReadColors();
}

void CXHeaderCtrl::ReadColors()
{
    m_btnHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_btnShadow = GetSysColor(COLOR_BTNSHADOW);
    m_btnFace = GetSysColor(COLOR_BTNFACE);
    m_btnText = GetSysColor(COLOR_BTNTEXT);
    m_textColor = m_btnText;
}

LRESULT CXHeaderCtrl::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_ERASEBKGND:
        return TRUE; // the paint covers everything
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        ReadColors();
        InvalidateRect(hwnd(), nullptr, TRUE);
        return Default();
    case WM_GETOBJECT:
        if (LRESULT answer = 0; m_accessible.Answer(wp, lp, [this] { return MakeHeaderAccessible(*this); }, answer))
            return answer;
        return Default();
    case WM_NCDESTROY:
        m_accessible.Reset();
        return Default();
    case WM_LBUTTONDBLCLK:
        // A double click acts as a second press.
        Send(WM_LBUTTONDOWN, wp, lp);
        return 0;
    }
    return Default();
}

void CXHeaderCtrl::OnPaint()
{
    win::PaintDC paint(hwnd());
    // Declared after the paint DC and so destroyed before it: the copy to the window happens while
    // the paint DC is still valid.
    CMemDC mem(paint.get());
    Paint(mem.get());
}

void CXHeaderCtrl::Paint(HDC dc)
{
    RECT clip;
    if (GetClipBox(dc, &clip) == ERROR)
        return;
    FillSolid(dc, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, m_btnFace);

    const int count = static_cast<int>(Send(HDM_GETITEMCOUNT));
    const UINT dpi = win::DpiOf(hwnd());
    const int line = win::Scale(1, dpi);
    const int inset = win::Scale(2, dpi);
    const int spacing = win::Scale(m_spacing, dpi);
    win::SelectObjectScope font(dc, reinterpret_cast<HGDIOBJ>(Send(WM_GETFONT)));
    SetTextColor(dc, m_btnText);

    int totalWidth = 0;
    for (int position = 0; position < count; ++position) {
        // Walks screen positions, not item indices, so that the last-column test below holds after
        // columns are reordered. With the order 2, 0, 1, position 0 draws item 2.
        const int index = static_cast<int>(Send(HDM_ORDERTOINDEX, position));
        wchar_t text[160] = {};
        HDITEMW item{};
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
        item.pszText = text;
        // Room for 159 characters and the terminator; a longer title is cut.
        item.cchTextMax = static_cast<int>(std::size(text));
        Send(HDM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
        RECT rc{};
        Send(HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));

        SetBkColor(dc, m_btnFace);
        DrawItem(dc, rc.left + spacing, rc.top, rc.right - spacing, rc.bottom, item);
        // The last column has no divider, as the frame's right edge closes it. For an item ending
        // at x = 120 at 96 DPI, the dark line is at 119 and the light one at 120, clear of the
        // next title, which starts at 126.
        if (position < count - 1) {
            // The divider: a dark and a light line, the light one in the next item.
            const int height = rc.bottom - inset - (rc.top + inset);
            FillSolid(dc, rc.right - line, rc.top + inset, line, height, m_btnShadow);
            FillSolid(dc, rc.right, rc.top + inset, line, height, m_btnHighlight);
        }
        totalWidth += item.cxy;
    }

    // The frame spans the summed item widths, so the strip to the right of the last column stays
    // flat.
    if (totalWidth > 0) {
        RECT frame;
        GetClientRect(hwnd(), &frame);
        frame.right = frame.left + totalWidth;
        Draw3dFrame(dc, frame, m_btnHighlight, m_btnShadow, line);
    }
}

void CXHeaderCtrl::DrawItem(HDC dc, int left, int top, int right, int bottom, const HDITEMW& item)
{
    // Items carry image index 0 without an image list: only the title is drawn.
    RECT rc{left, top, right, bottom};
    // The spacing can use up a narrow column: at 96 DPI an item 12 pixels wide loses 6 at each end
    // and shows no title.
    if (rc.right <= rc.left || !(item.mask & HDI_TEXT) || !(item.fmt & HDF_STRING) || !item.pszText)
        return;
    UINT format = DT_END_ELLIPSIS | DT_VCENTER | DT_SINGLELINE;
    // Left alignment needs no case, since DrawText aligns left by default.
    switch (item.fmt & HDF_JUSTIFYMASK) {
    case HDF_CENTER:
        format |= DT_CENTER;
        break;
    case HDF_RIGHT:
        format |= DT_RIGHT;
        break;
    }
    const COLORREF old = SetTextColor(dc, m_textColor);
    ::DrawTextW(dc, item.pszText, -1, &rc, format);
    SetTextColor(dc, old);
}
