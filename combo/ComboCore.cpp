/*
 * Runs a self-drawn combo box: it keeps the entries and the current choice, paints the closed box,
 * and creates and destroys the drop-down window. Input arrives through PreTranslateMessage and
 * WindowProc, and opening, closing and choosing pass as WM_ACB_ messages to WindowProc. While the
 * drop-down is open, keys move its highlight and the choice stays as it was until a row is taken;
 * while it is closed, they change the choice at once. m_pDropWnd tells whether a drop-down exists,
 * and m_text and m_curSel hold the choice together. Notifications to the target are sent
 * synchronously, so state is updated before they go out.
 */
#include "combo/ComboCore.h"

#include "combo/ComboAccessible.h"
#include "combo/DropCore.h"
#include "combo/ThemeLibrary.h"
#include "win/Dpi.h"
#include "win/Handles.h"

#include <windowsx.h>

#include <algorithm>

namespace {
constexpr UINT_PTR kHotTimer = 1;
constexpr int kWheelNotch = 120;
constexpr int kWheelRows = 3;

// A two-colour 3-D frame one pixel wide, light source at the top left.
void Draw3dRect(HDC dc, const RECT& rc, COLORREF topLeft, COLORREF bottomRight)
{
    // ExtTextOutW with ETO_OPAQUE and no text fills the rectangle with the background colour, so
    // no brush has to be made. The DC keeps the last colour as its background colour.
    auto fill = [dc](int x, int y, int cx, int cy, COLORREF c) {
        SetBkColor(dc, c);
        const RECT r{x, y, x + cx, y + cy};
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    };
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    // The top and left lines stop one pixel short, so the top right and bottom left corners belong
    // to the bottomRight colour. In a 10 by 10 frame the top line covers x 0 to 8 and the right
    // line, at x 9, covers y 0 to 9.
    fill(rc.left, rc.top, cx - 1, 1, topLeft);
    fill(rc.left, rc.top, 1, cy - 1, topLeft);
    fill(rc.right - 1, rc.top, 1, cy, bottomRight);
    fill(rc.left, rc.bottom - 1, cx, 1, bottomRight);
}

void FillSysColor(HDC dc, const RECT& rc, int index)
{
    // The brush belongs to the system and must not be deleted.
    FillRect(dc, &rc, GetSysColorBrush(index));
}
} // namespace

// Each entry is cloned, so the copy owns its entries and outlives changes to the original list.
ComboItems CopyItems(const ComboItems& items)
{
    ComboItems copy;
    copy.reserve(items.size());
    for (const auto& item : items)
        copy.push_back(item->Clone());
    return copy;
}

void RegisterComboClass(const wchar_t* className)
{
    if (!win::Window::RegisterOwnClass(className, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                    reinterpret_cast<HBRUSH>(COLOR_MENU + 1)))
        throw ResourceException("cannot register a combo box window class");
}

ComboCore::ComboCore(const ComboFamily& family, HWND notifyTarget) : m_family(family), m_notifyTarget(notifyTarget)
{
    RegisterComboClass(family.className);
}

ComboCore::~ComboCore()
{
    // A window still open is destroyed while this object can answer its messages.
    if (hwnd())
        DestroyWindow();
}

// ---- screen readers ---------------------------------------------------------

std::wstring ComboCore::AccessibleName() const
{
    return m_accessibleName.empty() ? win::LabelTextOf(hwnd()) : m_accessibleName;
}

void ComboCore::RaiseValueChange()
{
    win::RaiseEvent(EVENT_OBJECT_VALUECHANGE, hwnd(), OBJID_CLIENT, CHILDID_SELF);
}

void ComboCore::RaiseStateChange()
{
    win::RaiseEvent(EVENT_OBJECT_STATECHANGE, hwnd(), OBJID_CLIENT, CHILDID_SELF);
}

// ---- entries ---------------------------------------------------------------

int ComboCore::AddString(const std::wstring& text)
{
    // A family with its own kind of entry supplies newItem; the others get a plain ComboItem.
    m_items.push_back(m_family.newItem ? m_family.newItem(text) : std::make_unique<ComboItem>(text));
    return GetCount() - 1;
}

// Sets the choice from code, so it sends no CBN_ notification. -1 clears choice and text; any
// other index outside the list returns -1 and leaves both as they were.
int ComboCore::SetCurSel(int index)
{
    if (index == -1) {
        m_curSel = -1;
        m_text.clear();
        Repaint();
        RaiseValueChange();
        return -1;
    }
    if (GetCount() == 0) {
        // The index is remembered although -1 is returned, so a choice can be set before the
        // entries are added. OpenDropDown replaces it by 0 if the list is still too short for it.
        if (m_family.keepsSelectionWhileEmpty)
            m_curSel = index;
        return -1;
    }
    if (index < 0 || index >= GetCount())
        return -1;
    m_curSel = index;
    m_text = m_items[index]->text;
    Repaint();
    RaiseValueChange();
    return index;
}

// Answers from the shown text and not from m_curSel: with the entries A, B, A and the last one
// chosen, the result is 0, the first entry with that text.
int ComboCore::GetCurSel() const
{
    return FindStringExact(-1, m_text);
}

// Case-sensitive, and start itself is the first entry compared. The search ends at the last entry
// without wrapping round; a negative start means the whole list.
int ComboCore::FindStringExact(int start, const std::wstring& text) const
{
    if (start < 0)
        start = 0;
    for (int i = start; i < GetCount(); ++i) {
        if (m_items[i]->text == text)
            return i;
    }
    return -1;
}

std::wstring ComboCore::GetLBText(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[index]->text : std::wstring();
}

void ComboCore::ResetContent()
{
    m_items.clear();
    m_text.clear();
    if (hwnd())
        SetWindowTextW(hwnd(), L"");
    m_curSel = -1;
    Repaint();
}

// Counts the windows inside the drop-down, such as its list, as part of it. False while no
// drop-down is open.
bool ComboCore::IsDropDownWindow(HWND window) const
{
    if (!m_pDropWnd || !m_pDropWnd->hwnd() || !window)
        return false;
    return window == m_pDropWnd->hwnd() || IsChild(m_pDropWnd->hwnd(), window);
}

// ---- helpers ---------------------------------------------------------------

void ComboCore::Notify(WORD code)
{
    if (!hwnd())
        return;
    HWND target = NotifyTarget();
    // Sent and not posted: the target's handler runs before this returns and may call back into
    // the combo.
    if (target)
        SendMessageW(target, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd()), code), reinterpret_cast<LPARAM>(hwnd()));
}

// Makes the combo's own font from the target's, so it does not depend on how long the target keeps
// its font. It does nothing once a font exists, and if the target has none yet, a later call, such
// as the one in OnPaint, tries again.
void ComboCore::EnsureFont()
{
    if (m_pFont || !hwnd())
        return;
    HWND from = NotifyTarget();
    auto parentFont = from ? reinterpret_cast<HFONT>(SendMessageW(from, WM_GETFONT, 0, 0)) : nullptr;
    LOGFONTW lf{};
    if (!parentFont || !GetObjectW(parentFont, sizeof(lf), &lf))
        return;
    m_pFont.reset(CreateFontIndirectW(&lf));
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont.get()), FALSE);
}

void ComboCore::Repaint()
{
    if (hwnd())
        InvalidateRect(hwnd(), nullptr, FALSE);
}

// m_rcButton is the rectangle worked out by the last OnPaint.
void ComboCore::InvalidateButton()
{
    if (hwnd())
        InvalidateRect(hwnd(), &m_rcButton, FALSE);
}

// ---- drop-down -------------------------------------------------------------

void ComboCore::ToggleDropDown()
{
    Send(WM_ACB_TOGGLEDROPDOWN);
    Repaint();
}

void ComboCore::OpenDropDown()
{
    if (!m_pDropWnd) {
        EnsureFont();
        // For example, index 5 kept from the empty time with only 3 entries added since becomes 0.
        if (m_curSel >= GetCount()) // an index kept while the list was empty
            m_curSel = 0;
        m_pDropWnd = std::make_unique<DropWndCore>(*this);
        RECT rc{};
        GetWindowRect(hwnd(), &rc);
        // The rectangle passed on has no height and lies along the combo's bottom edge, as wide as
        // the combo. If that edge is at or below the end of the work area, it is moved up to it.
        rc.top = rc.bottom;
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        if (rc.bottom >= work.bottom)
            rc.top = rc.bottom = work.bottom;
        // As a child of the desktop the drop-down is not clipped to the dialog that holds the
        // combo. If creation fails, the pointer is cleared again, so that the next toggle tries to
        // open and not to close.
        if (!m_pDropWnd->Create(WS_CHILD | WS_BORDER | 0x1001, rc, GetDesktopWindow(), 6)) {
            m_pDropWnd.reset();
            return;
        }
        SetListSel(m_curSel);
        m_pDropWnd->Send(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont.get()), FALSE);
        Notify(CBN_DROPDOWN);
    }
    if (m_pDropWnd && m_pDropWnd->hwnd())
        ShowWindow(m_pDropWnd->hwnd(), SW_SHOW);
    // A drop-down that was already open is shown again without a second state event.
    const bool changed = !m_bDropped;
    m_bDropped = true;
    if (changed)
        RaiseStateChange();
}

// Ends an open drop-down and tells the target how it ended. Unless TakeChoice has set
// m_bSelectionMade, the target gets CBN_SELENDCANCEL before CBN_CLOSEUP.
void ComboCore::CloseDropDown()
{
    if (!m_pDropWnd)
        return;
    RECT rc{};
    // Read while the window still exists; after DestroyWindow there is no rectangle to ask for.
    GetWindowRect(m_pDropWnd->hwnd(), &rc);
    m_rcDropWnd = rc;
    m_bClosed = true;
    ShowWindow(m_pDropWnd->hwnd(), SW_HIDE);
    // Cleared before the event is raised, so that a screen reader that asks in reply finds the
    // combo collapsed.
    m_bDropped = false;
    RaiseStateChange();
    m_pDropWnd->DestroyWindow();
    // Its scroll bar may be tracking a press in a loop of its own that has
    // dispatched this close: the objects go once their handlers have returned.
    win::DeleteWhenIdle(std::move(m_pDropWnd));
    InvalidateButton();
    // The flag counts for one close; left set, it would hide the cancel of the next drop-down.
    if (m_bSelectionMade)
        m_bSelectionMade = false;
    else
        Notify(CBN_SELENDCANCEL);
    Notify(CBN_CLOSEUP);
}

// The quiet form of CloseDropDown, used while the combo itself is being destroyed: no notification
// and no accessibility event.
void ComboCore::DiscardDropDown()
{
    if (!m_pDropWnd)
        return;
    if (m_pDropWnd->hwnd())
        ShowWindow(m_pDropWnd->hwnd(), SW_HIDE);
    m_pDropWnd->DestroyWindow();
    win::DeleteWhenIdle(std::move(m_pDropWnd));
    m_bDropped = false;
}

// Takes a row of the open drop-down as the choice. The target sees CBN_SELENDOK, then CBN_CLOSEUP
// from CloseDropDown, then CBN_SELCHANGE, and the new text is already in place at the first of
// them. A row out of range, or no drop-down, changes nothing.
void ComboCore::TakeChoice(int row)
{
    if (!m_pDropWnd || row < 0 || row >= static_cast<int>(m_pDropWnd->Entries().size()))
        return;
    m_text = m_pDropWnd->Entries()[row]->text;
    // The row counts in the drop-down's own entries, so it is turned into an index of the combo by
    // its text; among equal texts the first one is found.
    m_curSel = FindStringExact(-1, m_text);
    SetWindowTextW(hwnd(), m_text.c_str());
    RaiseValueChange();
    // Must be set before CloseDropDown, which would otherwise report the choice as cancelled.
    m_bSelectionMade = true;
    Notify(CBN_SELENDOK);
    Repaint();
    CloseDropDown();
    InvalidateButton();
    Notify(CBN_SELCHANGE);
}

// Moves the highlight in the open list; -1 when there is no list.
int ComboCore::SetListSel(int row)
{
    DropListCore* list = m_pDropWnd ? m_pDropWnd->List() : nullptr;
    return list ? list->SetListSel(row) : -1;
}

int ComboCore::ListCurSel() const
{
    DropListCore* list = m_pDropWnd ? m_pDropWnd->List() : nullptr;
    return list ? list->GetCurSel() : -1;
}

// Changes the choice without a drop-down, as the keys, the wheel and WM_ACB_CHOOSE do. Moving to
// the index already chosen refreshes the text but sends no event or notification; an index outside
// the list is ignored.
void ComboCore::MoveChoiceTo(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    const bool changed = index != m_curSel;
    m_curSel = index;
    m_text = m_items[index]->text;
    Repaint();
    if (changed)
        RaiseValueChange();
    if (changed) {
        Notify(CBN_SELENDOK);
        Notify(CBN_SELCHANGE);
    }
}

// With the drop-down open only its highlight moves, and the combo's choice waits for Enter or a
// click. Closed, the choice itself changes and the target is told. Both stop at the first entry.
void ComboCore::SelectPrevious()
{
    if (m_bDropped && m_pDropWnd) {
        const int row = ListCurSel();
        if (row > 0)
            SetListSel(row - 1);
        return;
    }
    const int current = CurrentForMove();
    if (current >= 0 && current < GetCount() && current > 0)
        MoveChoiceTo(current - 1);
}

void ComboCore::SelectNext()
{
    if (m_bDropped && m_pDropWnd) {
        const int row = ListCurSel();
        // No highlight is row -1, so the first step down lands on row 0.
        if (row + 1 < static_cast<int>(m_pDropWnd->Entries().size()))
            SetListSel(row + 1);
        return;
    }
    const int current = CurrentForMove();
    if (current >= 0 && current + 1 < GetCount())
        MoveChoiceTo(current + 1);
}

// Where a move starts when nothing valid is chosen. With the family's flag it is entry 0, so Down
// chooses entry 1; without it m_curSel stays -1 and the arrows do nothing.
int ComboCore::CurrentForMove() const
{
    if (m_family.movesFromFirstWhenNone)
        return m_curSel >= 0 && m_curSel < GetCount() ? m_curSel : 0;
    return m_curSel;
}

void ComboCore::MovePage(bool down)
{
    constexpr int kPageStep = 10;
    DropListCore* list = m_bDropped && m_pDropWnd ? m_pDropWnd->List() : nullptr;
    if (!list) {
        if (GetCount() == 0)
            return;
        const int current = CurrentForMove();
        // Closed, a page is ten entries, cut off at the ends: from entry 5 of 12, down goes to 11
        // and up goes to 0.
        MoveChoiceTo(down ? std::min(current + kPageStep, GetCount() - 1) : std::max(current - kPageStep, 0));
        return;
    }
    const int count = list->GetCount();
    if (count == 0)
        return;
    const int sel = list->GetCurSel();
    const int top = list->GetTopIndex();
    const int visible = std::max(list->VisibleRows(), 1);
    int target;
    if (down) {
        // The first press goes to the last visible row, the next one a page further with one row
        // of overlap. With 30 entries, 8 visible and top 0, row 3 goes to 7, and row 7 goes to 0 +
        // 16 - 2 = 14, the end of a page that starts at 7.
        const int lastVisible = std::min(top + visible - 1, count - 1);
        if (sel == -1)
            target = 0;
        else if (sel < lastVisible)
            target = lastVisible;
        else
            target = std::min(top + 2 * visible - 2, count - 1);
    } else {
        if (sel <= 0)
            return;
        // The mirror image: first to the top row, then a page up with one row of overlap. With 8
        // visible and both top and highlight at 7, the target is 7 + 1 - 8 = 0.
        target = sel != top ? top : std::max(top + 1 - visible, 0);
    }
    list->SetListSel(target);
    SetWindowTextW(hwnd(), m_pDropWnd->Entries()[target]->text.c_str());
}

// ---- keys ------------------------------------------------------------------

bool ComboCore::OnKey(UINT key)
{
    // The family's table decides which key does what, and the first rule for a key wins. True
    // means the key is used up; false, also for a key without a rule, lets it go on to the dialog.
    const ComboKeyRule* rule = m_family.keys;
    const ComboKeyRule* end = m_family.keys + m_family.keyCount;
    while (rule != end && rule->key != key)
        ++rule;
    if (rule == end)
        return false;
    switch (rule->action) {
    case ComboKeyAction::Toggle:
        ToggleDropDown();
        return true;
    case ComboKeyAction::Previous:
        SelectPrevious();
        return true;
    case ComboKeyAction::Next:
        SelectNext();
        return true;
    case ComboKeyAction::PageUp:
    case ComboKeyAction::PageDown:
        MovePage(rule->action == ComboKeyAction::PageDown);
        return true;
    case ComboKeyAction::Choose:
    case ComboKeyAction::ChooseAndClose: {
        if (!m_bDropped)
            return false; // the dialog decides what Enter does
        const bool close = rule->action == ComboKeyAction::ChooseAndClose;
        // TakeChoice closes the drop-down by itself. With no row highlighted nothing is taken, and
        // the close message below then ends the drop-down as a cancel.
        if (const int row = ListCurSel(); row != -1)
            Send(WM_ACB_SELECTITEM, row);
        if (close)
            Send(WM_ACB_CLOSEDROPDOWN); // after a choice it finds it closed: the edit is complete
        return true;
    }
    case ComboKeyAction::Close:
    case ComboKeyAction::CloseOrEscape:
        if (m_bDropped) {
            CloseDropDown();
            Repaint();
            return true;
        }
        // On a closed combo, Close swallows the key, while CloseOrEscape runs OnEscape and still
        // lets the key through.
        if (rule->action == ComboKeyAction::Close)
            return true;
        OnEscape();
        return false;
    }
    return false;
}

namespace {
// CharUpperW upper-cases a single character passed in place of the pointer.
wchar_t UpperCase(wchar_t c)
{
    const auto one = reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c));
    return static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(CharUpperW(one)));
}
} // namespace

// Looks for the next entry that begins with the character, ignoring case, in the open list or else
// in the combo's own entries.
bool ComboCore::ChooseByFirstCharacter(wchar_t c)
{
    DropListCore* list = m_bDropped && m_pDropWnd ? m_pDropWnd->List() : nullptr;
    const ComboItems& entries = list ? m_pDropWnd->Entries() : m_items;
    const int count = static_cast<int>(entries.size());
    const int current = list ? list->GetCurSel() : m_curSel;
    const int start = current >= 0 && current < count ? current : -1;
    // Starts after the current entry and wraps, reaching the current one last, so repeated typing
    // walks through the matches. With Apple, Banana, Avocado and Apple current, "a" tries 1 and
    // takes 2; typed again it takes 0. With nothing current, start is -1 and the search begins at
    // 0. An empty list skips the loop, and with it the division by count.
    for (int step = 1; step <= count; ++step) {
        const int index = (start + step) % count;
        const std::wstring& text = entries[index]->text;
        if (text.empty() || UpperCase(text[0]) != UpperCase(c))
            continue;
        if (list)
            SetListSel(index); // as the arrows do: Enter or a click takes it
        else
            MoveChoiceTo(index);
        return true;
    }
    return false;
}

bool ComboCore::PreTranslateMessage(MSG& msg)
{
    if (msg.hwnd != hwnd())
        return false;
    // Characters typed into the open drop-down come here too (its keys are the combo's).
    if (msg.message == WM_CHAR && m_family.choosesByFirstCharacter && msg.wParam >= L' ' && msg.wParam != 0x7F) {
        ChooseByFirstCharacter(static_cast<wchar_t>(msg.wParam));
        return true;
    }
    // Alt with the up or down arrow opens or closes the drop-down, as in a standard combo box. The
    // message still goes on to be dispatched.
    if (msg.message == WM_SYSKEYDOWN && (msg.wParam == VK_UP || msg.wParam == VK_DOWN)) {
        ToggleDropDown();
        return false;
    }
    return msg.message == WM_KEYDOWN && OnKey(static_cast<UINT>(msg.wParam));
}

// ---- messages --------------------------------------------------------------

void ComboCore::OnPaint()
{
    win::PaintDC paint(hwnd());
    HDC dc = paint.get();
    EnsureFont(); // a window attached without the family's own Attach gets its font here
    // In such a family a valid index decides the shown text, so text that has drifted from it is
    // put right at each paint.
    if (m_family.selectionWinsOverText && m_curSel >= 0 && m_curSel < GetCount())
        m_text = m_items[m_curSel]->text;

    const UINT dpi = win::DpiOf(hwnd());
    RECT client{};
    GetClientRect(hwnd(), &client);
    m_rcButton = client;
    m_rcButton.left = client.right - win::SystemMetric(SM_CXHSCROLL, dpi);
    // Kept before the frame moves the button, because the text area is measured from this edge.
    const int buttonLeft = m_rcButton.left;
    FillSysColor(dc, client, COLOR_WINDOW);

    const UINT classicState = DFCS_SCROLLDOWN | (m_bDropped ? DFCS_PUSHED | DFCS_FLAT : 0);
    ThemeLibrary& themes = Themes();
    // A visual style's fixed white face would ignore a high-contrast scheme.
    const bool highContrast = win::HighContrastOn();
    // An empty handle selects the classic drawing below.
    const ThemeHandle theme =
        themes.IsThemed() && !highContrast ? ThemeHandle(themes, hwnd(), L"COMBOBOX") : ThemeHandle();
    if (theme) {
        const int state = m_bDropped ? 3 /*CBXS_PRESSED*/ : m_bHot ? 2 /*CBXS_HOT*/ : 1 /*CBXS_NORMAL*/;
        COLORREF border = RGB(0, 0, 0);
        if (FAILED(themes.GetThemeColor(theme.get(), 1, 1, 3801 /*TMT_BORDERCOLOR*/, &border)))
            border = RGB(0, 0, 0);
        // The pen is declared outside the inner block so that both selections end before it is
        // deleted; GDI does not delete a pen that is still selected into a DC.
        win::UniquePen pen(CreatePen(PS_SOLID, 0, border));
        {
            win::SelectObjectScope usePen(dc, pen.get());
            win::SelectObjectScope useBrush(dc, GetStockObject(WHITE_BRUSH));
            Rectangle(dc, client.left, client.top, client.right, client.bottom);
        }
        // The frame takes one pixel at the top, right and bottom. Left moves along with right, so
        // the button keeps its width: 83 to 100 becomes 82 to 99. The classic frame below does the
        // same with two pixels.
        m_rcButton.top += 1;
        m_rcButton.right -= 1;
        m_rcButton.bottom -= 1;
        m_rcButton.left -= 1;
        themes.DrawThemeBackground(theme.get(), dc, 1 /*CP_DROPDOWNBUTTON*/, state, &m_rcButton, nullptr);
    } else {
        RECT frame = client;
        Draw3dRect(dc, frame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        InflateRect(&frame, -1, -1);
        Draw3dRect(dc, frame, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
        m_rcButton.top += 2;
        m_rcButton.right -= 2;
        m_rcButton.bottom -= 2;
        m_rcButton.left -= 2;
        DrawFrameControl(dc, &m_rcButton, DFC_SCROLL, classicState);
    }

    const RECT text = TextRect(client, buttonLeft, dpi);
    const bool highlighted = m_bHasFocus && !m_bDropped;
    SetBkMode(dc, TRANSPARENT);
    win::SelectObjectScope useFont(dc, GetFont());
    FillSysColor(dc, text, highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    // In high contrast the text takes the colour that the scheme pairs with COLOR_WINDOW, the
    // background painted behind it; the button text colour belongs to another background.
    SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : highContrast ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    RECT draw = text;
    DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &draw, DT_SINGLELINE | DT_VCENTER);
}

// The family's insets are scaled to the window's dpi. The right one counts from the button's edge
// and not from the client's.
RECT ComboCore::TextRect(const RECT& client, int buttonLeft, UINT dpi) const
{
    const RECT& inset = m_family.textInset;
    return {client.left + win::Scale(inset.left, dpi), client.top + win::Scale(inset.top, dpi),
            buttonLeft - win::Scale(inset.right, dpi), client.bottom - win::Scale(inset.bottom, dpi)};
}

void ComboCore::OnMouseMove(POINT pt)
{
    GetClientRect(hwnd(), &m_rcCombo);
    const bool hot = PtInRect(&m_rcCombo, pt) != FALSE;
    if (hot == m_bHot)
        return;
    m_bHot = hot;
    // A pointer that leaves the window sends it no further WM_MOUSEMOVE, so a timer has to watch
    // for that. The flag keeps it to one timer.
    if (!m_bTimerOn) {
        SetTimer(hwnd(), kHotTimer, 50, nullptr);
        m_bTimerOn = true;
    }
    InvalidateButton();
}

void ComboCore::OnHotTimer()
{
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(hwnd(), &pt);
    RECT client{};
    GetClientRect(hwnd(), &client);
    // The pointer is still over the combo, so the timer goes on; the first tick that finds it
    // outside stops the timer and clears the hot look.
    if (PtInRect(&client, pt))
        return;
    KillTimer(hwnd(), kHotTimer);
    m_bTimerOn = false;
    const bool wasHot = m_bHot;
    m_bHot = false;
    if (wasHot)
        InvalidateButton();
}

void ComboCore::OnLButtonDown(POINT pt)
{
    // The combo takes the focus before opening, so that the keys for the drop-down reach it.
    if (GetFocus() != hwnd())
        SetFocus(hwnd());
    RECT client{};
    GetClientRect(hwnd(), &client);
    if (PtInRect(&client, pt))
        ToggleDropDown();
}

void ComboCore::OnMouseWheel(int delta)
{
    // Wheels with fine steps send less than a notch at a time, so the parts are summed: two
    // messages of 60 make one step. A step resets the sum to 0, so a single message of 300 is also
    // one step.
    m_nWheelDelta += delta;
    int step = 0;
    if (m_nWheelDelta >= kWheelNotch)
        step = -1;
    else if (m_nWheelDelta <= -kWheelNotch)
        step = 1;
    if (step == 0)
        return;
    m_nWheelDelta = 0;
    DropListCore* list = m_bDropped && m_pDropWnd ? m_pDropWnd->List() : nullptr;
    if (!list) {
        step < 0 ? SelectPrevious() : SelectNext();
        return;
    }
    // An open list scrolls three rows a step and keeps its highlight; a closed combo moves its
    // choice by one entry above.
    int top = list->GetTopIndex() + step * kWheelRows;
    if (top < 0)
        top = 0;
    if (top > list->GetCount())
        top = list->GetCount();
    list->ScrollTo(top);
}

LRESULT ComboCore::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE: {
        const LRESULT result = Default();
        EnsureFont();
        return result;
    }
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(GetFont());
    case WM_MOUSEMOVE:
        OnMouseMove({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return Default();
    case WM_TIMER:
        if (wp == kHotTimer) {
            OnHotTimer();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return Default();
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wp));
        return 1;
    // The standard CB_ messages are answered from the combo's own entries, so code written for a
    // system combo box can fill and query this one. A null string counts as empty text.
    case CB_ADDSTRING:
        return AddString(lp ? reinterpret_cast<const wchar_t*>(lp) : L"");
    case CB_SETCURSEL:
        return SetCurSel(static_cast<int>(wp));
    case CB_GETCURSEL:
        return GetCurSel();
    case CB_SELECTSTRING:
        return SetCurSel(FindStringExact(static_cast<int>(wp), lp ? reinterpret_cast<const wchar_t*>(lp) : L""));
    case CB_FINDSTRINGEXACT:
        return FindStringExact(static_cast<int>(wp), lp ? reinterpret_cast<const wchar_t*>(lp) : L"");
    case CB_GETCOUNT:
        return GetCount();
    case CB_RESETCONTENT:
        ResetContent();
        return 0;
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
        const int index = static_cast<int>(wp);
        if (index < 0 || index >= GetCount())
            return CB_ERR;
        const std::wstring& text = m_items[index]->text;
        // The terminating null is copied as well, so the caller's buffer needs room for one
        // character more than the text: 4 for "abc".
        if (msg == CB_GETLBTEXT && lp)
            std::copy(text.c_str(), text.c_str() + text.size() + 1, reinterpret_cast<wchar_t*>(lp));
        return static_cast<LRESULT>(text.size()) + 1;
    }
    case CB_GETTOPINDEX:
        return m_pDropWnd && m_pDropWnd->List() ? m_pDropWnd->List()->GetTopIndex() : -1;
    case CB_SETTOPINDEX:
        return m_pDropWnd && m_pDropWnd->List() ? m_pDropWnd->List()->Send(LB_SETTOPINDEX, wp) : -1;
    case WM_ACB_SELECTITEM:
        TakeChoice(static_cast<int>(wp));
        return 1;
    case WM_ACB_CLOSEDROPDOWN:
        if (m_pDropWnd)
            CloseDropDown();
        else
            OnComplete(); // a choice taken in the drop-down has closed it already
        return 1;
    // Chooses an entry of a closed combo by index, with the same notifications as the arrow keys;
    // ignored while a drop-down exists.
    case WM_ACB_CHOOSE:
        if (!m_pDropWnd)
            MoveChoiceTo(static_cast<int>(wp));
        return 1;
    case WM_ACB_TOGGLEDROPDOWN:
        if (m_pDropWnd)
            CloseDropDown();
        else
            OpenDropDown();
        return 1;
    case WM_DESTROY:
        if (m_bTimerOn) {
            KillTimer(hwnd(), kHotTimer);
            m_bTimerOn = false;
        }
        // The drop-down is a child of the desktop, so Windows does not destroy it along with the
        // combo.
        DiscardDropDown();
        break;
    // The last message a window gets, so nothing can paint with the font after this.
    case WM_NCDESTROY:
        m_accessible.Reset();
        m_pFont.reset();
        break;
    case WM_GETOBJECT:
        // A request that Answer does not handle goes on to the default procedure.
        if (LRESULT answer = 0; m_accessible.Answer(wp, lp, [this] { return MakeComboAccessible(*this); }, answer))
            return answer;
        break;
    }
    return Default();
}
