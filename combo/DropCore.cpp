/*
 * Builds and runs the window that drops from a combo: it places the pop-up on the screen, fills an
 * owner-drawn list box with copies of the combo's entries and keeps a separate scroll bar control
 * in step with it. OnCreate works in a fixed order, since the placement needs the list's row
 * height and the scroll range needs the placed list. The pop-up, its list and its scroll bar pass
 * the mouse capture on as the pointer crosses their edges. A choice or a close request is posted
 * to the combo, so the handler that asks for it finishes first. Keys and wheel turns are handed to
 * the combo as well.
 */
#include "combo/DropCore.h"

#include "combo/ThemeLibrary.h"
#include "win/Dpi.h"
#include "win/Handles.h"

#include <windowsx.h>

#include <algorithm>

namespace {
constexpr const wchar_t* kDropClass = L"BrellinComboDropDown";
constexpr UINT kScrollBarId = 100;
constexpr UINT kListId = 101;

void RegisterDropClass()
{
    // A class brush given as a system colour must be the colour's index plus one.
    win::Window::RegisterOwnClass(kDropClass, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

// pt is in hwnd's client co-ordinates. Under capture it may be negative or beyond the client size;
// the right and bottom edges count as outside.
bool InClient(HWND hwnd, POINT pt)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    return PtInRect(&client, pt) != FALSE;
}

// The list and the scroll bar give the capture back to the pop-up once the
// mouse has left them.
void ReturnCaptureToPopup(HWND self, POINT pt, DropWndCore& dropWnd)
{
    if (InClient(self, pt))
        return;
    // Release first, then tell the pop-up: in the other order ReleaseCapture would drop the
    // capture that the pop-up had just taken.
    ReleaseCapture();
    dropWnd.Send(WM_ACB_TAKECAPTURE);
}

// Each of the three windows calls this first in its WindowProc; true means the message is dealt
// with and must not go on to the default handling.
bool AnswerCaptureMessage(HWND self, UINT msg)
{
    if (msg == WM_ACB_TAKECAPTURE) {
        SetCapture(self);
        return true;
    }
    if (msg == WM_ACB_RELEASECAPTURE) {
        // ReleaseCapture works on whichever window of the thread has the capture, so a window that
        // does not hold it must leave it alone.
        if (GetCapture() == self)
            ReleaseCapture();
        return true;
    }
    return false;
}
} // namespace

// Opens downwards from y unless fewer than minRows whole rows fit there. For example, with y 700,
// comboHeight 20, rowHeight 16, 30 rows, minRows 5, no cap and a screen of 768, only 68 / 16 = 4
// rows fit. The pop-up then goes above: full is 482, top is 680 - 482 = 198, and it ends at the
// combo's top edge. With maxRows 10 it would be 162 high, from 518.
DropVertical PlaceDropVertically(int y, int comboHeight, int rowHeight, int rows, int minRows, int maxRows,
                                 int screenHeight, int scrollArrowHeight)
{
    // A row height of 0 or an error value of -1 from the list box would otherwise break the
    // division below.
    const int h = std::max(rowHeight, 1);
    const int full = h * rows + 2;
    const bool capped = maxRows != -1 && maxRows <= rows;
    if ((screenHeight - y) / h < minRows) {
        const int above = y - comboHeight; // the combo's top edge
        if (capped) {
            const int top = std::max(0, above - h * maxRows - 2);
            return {top, above - top};
        }
        const int top = std::max(0, above - full);
        // When the rows need more than the room above, top is 0 and the height is cut to that
        // room, so the pop-up does not cover the combo. With 300 pixels above and full 482 the
        // height is 300.
        return {top, top + full > above ? above - top : full};
    }
    if (capped)
        return {y, y + h * maxRows > screenHeight ? screenHeight - y + 2 : h * maxRows + 2};
    if (y + full > screenHeight)
        return {y, screenHeight - y};
    // An empty list gives a full height of only 2, so the scroll arrow's height is the least,
    // which leaves room for the grip.
    return {y, std::max(full, scrollArrowHeight)};
}

// Shifts the pop-up left when it would pass the right edge, and narrows it only when it is wider
// than the screen. On a screen of 1920, x 1800 with width 300 moves to 1620; width 2000 gives left
// 0 and width 1920.
DropHorizontal PlaceDropHorizontally(int x, int width, int screenWidth)
{
    int left = x;
    if (width > screenWidth - x) {
        left = screenWidth - width;
        if (left < 0)
            left = 0;
    }
    if (left == 0 && width > screenWidth)
        width = screenWidth;
    return {left, width};
}

// ---- the pop-up ------------------------------------------------------------

DropWndCore::DropWndCore(ComboCore& owner) : m_owner(owner), m_entries(CopyItems(owner.Items())) {}

// The window goes here, while the members that WindowProc and DestroyWindow use still exist.
DropWndCore::~DropWndCore()
{
    if (hwnd())
        DestroyWindow();
}

// The children are built while WM_CREATE is handled, so List() and ScrollBar() are set once this
// has succeeded.
bool DropWndCore::Create(DWORD style, const RECT& rc, HWND parent, UINT id)
{
    RegisterDropClass();
    return CreateEx(0, kDropClass, L"", style, rc, parent, id);
}

bool DropWndCore::DestroyWindow()
{
    // A capture held by a window outside the pop-up is left as it is.
    if (GetCapture() && (GetCapture() == hwnd() || IsChild(hwnd(), GetCapture())))
        ReleaseCapture();
    // The list is closed through its own DestroyWindow, and not merely as a child of the pop-up,
    // so that its row data is released too.
    if (m_list)
        m_list->DestroyWindow();
    return Window::DestroyWindow();
}

bool DropWndCore::PreTranslateMessage(MSG& msg)
{
    // Keys that reach the pop-up or its children belong to the combo.
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !m_owner.hwnd())
        return false;
    // Only the copy is readdressed; when false comes back, the caller still has the message with
    // its first target.
    MSG forwarded = msg;
    forwarded.hwnd = m_owner.hwnd();
    return win::PreTranslateThroughParents(forwarded);
}

SIZE DropWndCore::ScrollBarSize() const
{
    // At the combo's scale: the pop-up belongs to the desktop.
    const UINT dpi = win::DpiOf(m_owner.hwnd());
    return {win::SystemMetric(SM_CXVSCROLL, dpi), win::SystemMetric(SM_CYVSCROLL, dpi)};
}

// Measures m_entries, not the list box, because it runs before the rows are added. The font is
// selected explicitly, as a window DC does not start with the control's font; it is the one
// DrawItem uses. No entries give 0.
int DropWndCore::WidestText() const
{
    win::WindowDC dc(m_list->hwnd());
    win::SelectObjectScope useFont(dc.get(), m_owner.GetFont());
    int widest = 0;
    for (const auto& entry : m_entries) {
        SIZE size{};
        GetTextExtentPoint32W(dc.get(), entry->text.c_str(), static_cast<int>(entry->text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    return widest;
}

// The window first takes the rectangle passed to Create, as row height and text widths are asked
// of a list that already exists. The second SetWindowPos then gives the final place and size.
int DropWndCore::OnCreate(const CREATESTRUCTW& cs)
{
    // A tool window gets no taskbar button and does not appear in Alt+Tab.
    SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    SetWindowPos(hwnd(), HWND_TOPMOST, cs.x, cs.y, cs.cx, cs.cy, SWP_SHOWWINDOW);

    const SIZE bar = ScrollBarSize();
    const int sbWidth = bar.cx;
    const int sbHeight = bar.cy;
    RECT client{};
    GetClientRect(hwnd(), &client);
    m_rcScroll = client;
    m_rcScroll.left = client.right - sbWidth;
    m_rcScroll.bottom -= sbHeight;
    m_scrollBar = std::make_unique<DropScrollBarCore>(m_owner, *this);
    m_scrollBar->Create(m_rcScroll, hwnd(), kScrollBarId);

    m_rcList = {cs.x, cs.y, cs.x + cs.cx - sbWidth, cs.y + cs.cy};
    // cs holds screen co-ordinates, while a child is placed in its parent's client co-ordinates;
    // the 2 converts both corners of the rectangle.
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&m_rcList), 2);
    m_list = std::make_unique<DropListCore>(m_owner, *this);
    // The list and the scroll bar keep bare pointers to each other; the pop-up owns both.
    m_list->SetScrollBar(m_scrollBar.get());
    m_scrollBar->SetListBox(m_list.get());
    m_list->Create(m_rcList, hwnd(), kListId);
    ShowWindow(m_list->hwnd(), SW_SHOW);

    RECT comboRect{};
    GetWindowRect(m_owner.hwnd(), &comboRect);
    const int rows = static_cast<int>(m_entries.size());
    const DropVertical vertical =
        PlaceDropVertically(cs.y, comboRect.bottom - comboRect.top, m_list->GetItemHeight(), rows,
                            m_owner.GetMinVisibleItems(), m_owner.GetDropDownHeight(), GetSystemMetrics(SM_CYSCREEN),
                            sbHeight);
    // For a combo 120 wide and a scroll bar of 17 without a border, the list starts at 103. A
    // widest text of 150 needs 175, so both rules give 175; a widest text of 60 needs 85, so both
    // give 120.
    const int textWidth = WidestText() + (m_rcScroll.right - m_rcScroll.left) + 8;
    const int listWidth = m_rcList.right - m_rcList.left;
    const int width = m_owner.Family().widthRule == DropWidthRule::WiderOfTextsAndCombo ? std::max(textWidth, cs.cx)
                      : textWidth < listWidth                                           ? cs.cx
                                                                                        : textWidth;
    const DropHorizontal horizontal = PlaceDropHorizontally(cs.x, width, GetSystemMetrics(SM_CXSCREEN));
    // SWP_NOZORDER makes this call ignore HWND_TOPMOST; the first call has already put the window
    // on top. A changed size brings WM_SIZE, and Layout then moves the children.
    SetWindowPos(hwnd(), HWND_TOPMOST, horizontal.left, vertical.top, horizontal.width, vertical.height,
                 SWP_SHOWWINDOW | SWP_NOZORDER);
    GetClientRect(hwnd(), &client);
    m_rcGrip = {client.right - sbWidth, client.bottom - sbHeight, client.right, client.bottom};
    // The limit counts from the placed size, so it cannot be set earlier. A limit of 200 at 144
    // DPI is 300 pixels, which lets a pop-up 175 wide grow to 475.
    if (const int limit = win::Scale(m_owner.Family().resizeLimit, win::DpiOf(m_owner.hwnd())); limit > 0)
        m_maxSize = {horizontal.width + limit, vertical.height + limit};

    m_list->AddEntries(m_entries);
    // VisibleRows reads the list's client height, so the page is right only after the final
    // placement.
    m_scrollBar->Setup(rows, m_list->VisibleRows());
    // From here the pop-up also gets moves and presses outside its client area, which
    // OnLButtonDown needs to close on a click elsewhere.
    SetCapture(hwnd());
    return 0;
}

// The list takes the full height on the left; the scroll bar stops short of the bottom to leave
// the grip its corner. For 175 x 162 and a 17 x 17 bar, the list is 158 x 162, the scroll bar 17 x
// 145 and the grip starts at (158, 145).
void DropWndCore::Layout(int cx, int cy)
{
    const SIZE bar = ScrollBarSize();
    const int sbWidth = bar.cx;
    const int sbHeight = bar.cy;
    m_rcList = {0, 0, cx - sbWidth, cy};
    m_rcScroll = {cx - sbWidth, 0, cx, cy - sbHeight};
    m_rcGrip = {cx - sbWidth, cy - sbHeight, cx, cy};
    // WM_SIZE can arrive before the children exist, so both are tested.
    if (m_list)
        MoveWindow(m_list->hwnd(), m_rcList.left, m_rcList.top, m_rcList.right - m_rcList.left,
                   m_rcList.bottom - m_rcList.top, TRUE);
    if (m_scrollBar)
        MoveWindow(m_scrollBar->hwnd(), m_rcScroll.left, m_rcScroll.top, m_rcScroll.right - m_rcScroll.left,
                   m_rcScroll.bottom - m_rcScroll.top, TRUE);
    InvalidateRect(hwnd(), &m_rcGrip, TRUE);
    // Must follow the list's move, as the page comes from its new height.
    if (m_list && m_scrollBar)
        m_scrollBar->SetPage(m_list->VisibleRows());
}

void DropWndCore::OnPaint()
{
    win::PaintDC paint(hwnd());
    ThemeLibrary& themes = Themes();
    // An empty handle, whether themes are off or this one cannot be opened, leads to the classic
    // grip below.
    const ThemeHandle theme = themes.IsThemed() ? ThemeHandle(themes, hwnd(), L"SCROLLBAR") : ThemeHandle();
    if (theme) {
        themes.DrawThemeBackground(theme.get(), paint.get(), 6 /*SBP_LOWERTRACKVERT*/, 1, &m_rcGrip, nullptr);
        themes.DrawThemeBackground(theme.get(), paint.get(), 10 /*SBP_SIZEBOX*/, 1, &m_rcGrip, nullptr);
    } else {
        RECT grip = m_rcGrip;
        DrawFrameControl(paint.get(), &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
}

// The offsets stored at the press keep the corner from jumping to the pointer, and the 2 turns a
// client width into a window width with one-pixel borders. For a window 175 wide with a client
// width of 173, a press at x 168 stores 5; with the pointer still there the result is 168 + 5 + 2
// = 175.
SIZE DropWndCore::ResizedSize(POINT pt) const
{
    const SIZE bar = ScrollBarSize();
    const int sbWidth = bar.cx;
    const int sbHeight = bar.cy;
    const int right = pt.x + m_nRightOffset;
    const int bottom = pt.y + m_nBottomOffset;
    if (m_owner.Family().resizeLimit <= 0)
        return {right < sbWidth ? sbWidth + 1 : right + 2, bottom < sbHeight ? sbWidth + 1 : bottom + 2};
    // std::clamp needs its upper bound to be no less than the lower one, so m_maxSize.cx must stay
    // at or above the scroll bar's width.
    const int width = std::clamp(right + 2, sbWidth, static_cast<int>(m_maxSize.cx));
    const int height = bottom < sbHeight ? sbWidth + 1 : std::min(bottom + 2, static_cast<int>(m_maxSize.cy));
    return {width, height};
}

void DropWndCore::OnResizeEnd()
{
    if (!m_owner.Family().redrawsListAfterResize)
        return;
    LockWindowUpdate(nullptr);
    if (m_list)
        RedrawWindow(m_list->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void DropWndCore::PaintFrame()
{
    const int color = m_owner.Family().dropFrameColor;
    if (color < 0)
        return;
    win::WholeWindowDC dc(hwnd());
    RECT frame{};
    GetWindowRect(hwnd(), &frame);
    // The DC covers the whole window with its origin at the window's corner, so the screen
    // rectangle is moved to (0, 0).
    OffsetRect(&frame, -frame.left, -frame.top);
    FrameRect(dc.get(), &frame, GetSysColorBrush(color));
}

void DropWndCore::OnMouseMove(POINT pt)
{
    if (m_bResizing) {
        const SIZE size = ResizedSize(pt);
        RECT rc{};
        GetWindowRect(hwnd(), &rc);
        // The top-left corner stays put, so client co-ordinates keep their meaning during the
        // drag. Layout follows through WM_SIZE.
        MoveWindow(hwnd(), rc.left, rc.top, size.cx, size.cy, TRUE);
        return;
    }
    if (PtInRect(&m_rcList, pt)) {
        // The system sends no WM_SETCURSOR while the mouse is captured, so the cursor is set by
        // hand.
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        ReleaseCapture();
        m_scrollBar->Send(WM_ACB_RELEASECAPTURE);
        // The new holder is told last; the release sent to its sibling does nothing unless the
        // sibling has the capture.
        m_list->Send(WM_ACB_TAKECAPTURE);
        return;
    }
    if (PtInRect(&m_rcScroll, pt)) {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        ReleaseCapture();
        m_list->Send(WM_ACB_RELEASECAPTURE);
        m_scrollBar->Send(WM_ACB_TAKECAPTURE);
        return;
    }
    SetCursor(LoadCursorW(nullptr, PtInRect(&m_rcGrip, pt) ? IDC_SIZENWSE : IDC_ARROW));
    // Over the grip or outside the pop-up, the capture stays here.
    SetCapture(hwnd());
    Default();
}

void DropWndCore::OnLButtonDown(WPARAM wp, LPARAM lp)
{
    const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    RECT client{};
    GetClientRect(hwnd(), &client);
    // Tested before the client area, because the grip lies inside it and would otherwise count as
    // an ordinary press.
    if (PtInRect(&m_rcGrip, pt)) {
        m_bResizing = true;
        m_nRightOffset = client.right - pt.x;
        m_nBottomOffset = client.bottom - pt.y;
        return;
    }
    // Only the capture brings a press outside the client area here.
    if (!PtInRect(&client, pt)) {
        ReleaseCapture();
        m_owner.Post(WM_ACB_CLOSEDROPDOWN);
    } else if (m_owner.Family().pressInsideGoesToCombo) {
        // Posted: the combo may close this window in answer.
        m_owner.Post(WM_LBUTTONDOWN, wp, lp);
    }
    Default();
}

LRESULT DropWndCore::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (AnswerCaptureMessage(hwnd(), msg))
        return 0;
    switch (msg) {
    case WM_CREATE:
        // -1 from the default handling makes the window's creation fail, so no children are built.
        if (Default() == -1)
            return -1;
        return OnCreate(*reinterpret_cast<const CREATESTRUCTW*>(lp));
    case WM_SIZE:
        Default();
        Layout(LOWORD(lp), HIWORD(lp));
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_NCPAINT: {
        // The system's border is drawn first; the family's frame has to go over it.
        const LRESULT result = Default();
        PaintFrame();
        return result;
    }
    case WM_MOUSEACTIVATE:
        // The pop-up never takes the activation from the combo's window.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        OnMouseMove({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(wp, lp);
        return 0;
    case WM_LBUTTONUP:
        if (m_bResizing) {
            m_bResizing = false;
            OnResizeEnd();
        }
        return Default();
    case WM_ACTIVATEAPP:
        // wp is 0 when another application becomes active, and the drop-down then closes.
        if (!wp)
            m_owner.Post(WM_ACB_CLOSEDROPDOWN);
        break;
    }
    return Default();
}

// ---- the list --------------------------------------------------------------

DropListCore::DropListCore(ComboCore& combo, DropWndCore& dropWnd) : m_combo(combo), m_dropWnd(dropWnd) {}

DropListCore::~DropListCore()
{
    if (hwnd())
        DestroyWindow();
}

bool DropListCore::Create(const RECT& rc, HWND parent, UINT id)
{
    // Without LBS_HASSTRINGS the list box keeps only a pointer-sized value per row and no text, so
    // m_rowData must hold the entries. Without LBS_SORT rows stay in the order added.
    // LBS_NOINTEGRALHEIGHT keeps the exact height given, so the last row may be cut. The list
    // starts hidden; the pop-up shows it.
    return CreateEx(0, L"LISTBOX", L"", WS_CHILD | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, rc, parent, id);
}

bool DropListCore::DestroyWindow()
{
    const bool destroyed = Window::DestroyWindow();
    // Cleared only once the window is gone, since its rows point into these entries.
    m_rowData.clear();
    return destroyed;
}

void DropListCore::AddEntries(const ComboItems& entries)
{
    for (const auto& entry : entries) {
        // Clone keeps whatever a derived entry adds to the text.
        auto copy = entry->Clone();
        const auto row = Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(copy->text.c_str()));
        // Both LB_ERR and LB_ERRSPACE are negative; the copy is then freed and its row left out.
        if (row < 0)
            continue;
        // Replaces the text pointer stored by LB_ADDSTRING with the entry that DrawItem reads. The
        // pointer stays valid when m_rowData grows, because only the unique_ptrs move.
        Send(LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(copy.get()));
        m_rowData.push_back(std::move(copy));
    }
}

// LB_SETCURSEL scrolls the row into view, so the scroll bar is moved afterwards. Row -1 clears the
// highlight, for which the list box also answers LB_ERR, so that gives -1 too.
int DropListCore::SetListSel(int row)
{
    const auto result = Send(LB_SETCURSEL, row);
    if (result == LB_ERR)
        return -1;
    if (m_scrollBar)
        m_scrollBar->SetPosition(GetTopIndex());
    return static_cast<int>(result);
}

int DropListCore::GetCurSel() const { return static_cast<int>(Send(LB_GETCURSEL)); }
int DropListCore::GetTopIndex() const { return static_cast<int>(Send(LB_GETTOPINDEX)); }
int DropListCore::GetCount() const { return static_cast<int>(Send(LB_GETCOUNT)); }
int DropListCore::GetItemHeight() const { return static_cast<int>(Send(LB_GETITEMHEIGHT)); }

// Counts whole rows only: 162 pixels at 16 per row give 10. A row height that is not positive
// gives 0.
int DropListCore::VisibleRows() const
{
    RECT client{};
    GetClientRect(hwnd(), &client);
    const int h = GetItemHeight();
    return h > 0 ? (client.bottom - client.top) / h : 0;
}

// The requested index is remembered, not the list's answer, so top should already be in range, as
// OnScroll makes it.
void DropListCore::ScrollTo(int top)
{
    Send(LB_SETTOPINDEX, top);
    m_nLastTopIndex = top;
    if (m_scrollBar)
        m_scrollBar->SetPosition(top);
}

void DropListCore::SyncScrollBar()
{
    const int top = GetTopIndex();
    if (top == m_nLastTopIndex)
        return;
    m_nLastTopIndex = top;
    if (m_scrollBar)
        m_scrollBar->SetPosition(top);
}

void DropListCore::ReturnCaptureIfOutside(POINT pt)
{
    ReturnCaptureToPopup(hwnd(), pt, m_dropWnd);
}

// Highlights the row under the pointer: with top index 3, row height 16 and y 40, that is 3 + 40 /
// 16 = 5.
void DropListCore::HotTrack(POINT pt)
{
    const int h = GetItemHeight();
    if (h > 0) {
        const int row = GetTopIndex() + pt.y / h;
        // LB_GETITEMDATA serves as a test that the row exists; below the last row the highlight
        // stays. The current row is not selected again.
        if (Send(LB_GETITEMDATA, row) != LB_ERR && row != GetCurSel())
            SetListSel(row);
    }
    SyncScrollBar();
}

// Takes the highlighted row, even when the button comes up outside the list. The choice is posted
// before the close, so the combo gets it while the drop-down is still open.
void DropListCore::OnLButtonUp(POINT pt)
{
    ReturnCaptureIfOutside(pt);
    const int row = GetCurSel();
    if (row != -1)
        m_combo.Post(WM_ACB_SELECTITEM, row);
    ReleaseCapture();
    m_combo.Post(WM_ACB_CLOSEDROPDOWN);
}

void DropListCore::DrawItem(const DRAWITEMSTRUCT& dis)
{
    // The list box asks for item -1 when it is empty and only the focus would be drawn.
    if (dis.itemID == static_cast<UINT>(-1))
        return;
    const auto* item = reinterpret_cast<const ComboItem*>(dis.itemData);
    const bool selected = (dis.itemState & ODS_SELECTED) != 0;
    SetBkMode(dis.hDC, TRANSPARENT);
    FillRect(dis.hDC, &dis.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dis.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (!item)
        return;
    win::SelectObjectScope useFont(dis.hDC, m_combo.GetFont());
    RECT text = dis.rcItem;
    text.left += 2;
    DrawTextW(dis.hDC, item->text.c_str(), static_cast<int>(item->text.size()), &text, DT_SINGLELINE | DT_VCENTER);
}

bool DropListCore::OnReflectedMessage(UINT msg, WPARAM, LPARAM lp, LRESULT& result)
{
    if (msg == WM_DRAWITEM) {
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        result = TRUE;
        return true;
    }
    if (msg == WM_MEASUREITEM) {
        // The list box's own row height stays.
        result = TRUE;
        return true;
    }
    return false;
}

LRESULT DropListCore::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (AnswerCaptureMessage(hwnd(), msg))
        return 0;
    const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_CREATE: {
        const LRESULT result = Default();
        // Only after the default handling has set up the list box can it take a font. The font
        // still belongs to the combo, which must keep it while the list uses it.
        if (result != -1)
            Send(WM_SETFONT, reinterpret_cast<WPARAM>(m_combo.GetFont()), FALSE);
        return result;
    }
    case WM_MOUSEMOVE:
        ReturnCaptureIfOutside(pt);
        HotTrack(pt);
        return Default();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The press only picks the row; the focus stays with the combo, which
        // would otherwise close its drop-down on losing it.
        HotTrack(pt);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(pt);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEWHEEL:
        // WM_MOUSEWHEEL carries screen co-ordinates, so it can be passed on unchanged.
        return m_combo.Send(msg, wp, lp);
    }
    return Default();
}

// ---- the scroll bar --------------------------------------------------------

DropScrollBarCore::DropScrollBarCore(ComboCore& combo, DropWndCore& dropWnd) : m_combo(combo), m_dropWnd(dropWnd) {}

bool DropScrollBarCore::Create(const RECT& rc, HWND parent, UINT id)
{
    return CreateEx(0, L"SCROLLBAR", L"", WS_CHILD | SBS_VERT | 0x4, rc, parent, id);
}

void DropScrollBarCore::SetPosition(int pos)
{
    SetScrollPos(hwnd(), SB_CTL, pos, TRUE);
}

void DropScrollBarCore::Setup(int rows, int page)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    // SIF_DISABLENOSCROLL greys the scroll bar when every row fits, where it would otherwise be
    // hidden.
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // nMax is inclusive: 30 rows give 0..29.
    si.nMax = rows - 1;
    si.nPage = static_cast<UINT>(std::max(page, 0));
    si.nPos = 0;
    SetScrollInfo(hwnd(), SB_CTL, &si, TRUE);
    ShowScrollBar(hwnd(), SB_CTL, TRUE);
}

void DropScrollBarCore::SetPage(int page)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
    si.nPage = static_cast<UINT>(std::max(page, 0));
    SetScrollInfo(hwnd(), SB_CTL, &si, TRUE);
}

// The control itself stores the position: it is read here, changed by the scroll code and written
// back.
void DropScrollBarCore::OnScroll(int code)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(hwnd(), SB_CTL, &si);
    int pos = si.nPos;
    bool moved = true;
    switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBPOSITION:
    // nTrackPos has the full 32 bits, while the message carries only 16.
    case SB_THUMBTRACK: pos = si.nTrackPos; break;
    case SB_ENDSCROLL:
        // The scroll bar let the capture go when the button came up; the
        // pop-up takes it back so that a click outside still closes it.
        m_dropWnd.Post(WM_ACB_TAKECAPTURE);
        moved = false;
        break;
    default: moved = false; break;
    }
    if (moved) {
        // The last position at which a full page still shows: 30 rows and a page of 10 give 29 -
        // 10 + 1 = 20. A page of 0 counts as 1, and a page larger than the range leaves only nMin.
        const int last = std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage), 1) + 1);
        pos = std::clamp(pos, si.nMin, last);
        if (m_list)
            m_list->ScrollTo(pos);
        si.nPos = pos;
    }
    si.fMask = SIF_POS;
    // Written for every code; without it the thumb would spring back to its old position after a
    // drag.
    SetScrollInfo(hwnd(), SB_CTL, &si, TRUE);
}

bool DropScrollBarCore::OnReflectedMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result)
{
    // A scroll bar control reports to its parent; the message comes back here, with the scroll
    // code in the low word of wp.
    if (msg != WM_VSCROLL)
        return false;
    OnScroll(LOWORD(wp));
    result = 0;
    return true;
}

LRESULT DropScrollBarCore::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (AnswerCaptureMessage(hwnd(), msg))
        return 0;
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        // Still goes on to the default handling, which does the control's own arrow and thumb
        // tracking.
        ReturnCaptureToPopup(hwnd(), {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, m_dropWnd);
        break;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEWHEEL:
        return m_combo.Send(msg, wp, lp);
    }
    return Default();
}
