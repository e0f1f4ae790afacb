/*
 * Wraps a report-style list view whose rows own their cells: text stays in the list view, while
 * colours, check box state and editor settings sit in a CellArray held through the row's item
 * data. The setters find a cell through that item data, change it and repaint it with
 * UpdateSubItem, unless a batch is open. WindowProc frees cells before the list view drops their
 * rows, passes clicks and keys to their handlers, and routes the editors' reports to the code that
 * ends them. Columns have to exist before rows, because a row's cells are counted from the header
 * at insertion.
 */
#include "listctrl/XListCtrl.h"

#include "listctrl/ListMessages.h"
#include "listctrl/XCombo.h"
#include "listctrl/XEdit.h"

#include <windowsx.h>

#include "listctrl/ListAccessible.h"

#include <algorithm>
#include <iterator>
#include <utility>

CXListCtrl::CXListCtrl()
{
    ReadColors();
}

CXListCtrl::~CXListCtrl()
{
    // Taken out first, so that their last reports find nothing open.
    if (std::unique_ptr<CXCombo> combo = std::move(m_pCombo); combo && combo->hwnd())
        combo->DestroyWindow();
    if (std::unique_ptr<CXEdit> edit = std::move(m_pEdit); edit && edit->hwnd())
        edit->DestroyWindow();
    // Retire has already destroyed the windows of these editors, so only the objects are left to
    // free.
    m_retiredEdits.clear();
    m_retiredCombos.clear();
    // A window that outlives this object keeps its rows but not their cells.
    if (hwnd())
        FreeAllCells();
}

void CXListCtrl::ReadColors()
{
    // The order must match ColorIndex, whose values index m_colors: kBtnFace is 0 and takes
    // COLOR_BTNFACE, kWindowText is 4 and takes COLOR_WINDOWTEXT.
    static constexpr int kSystemIndex[kColorCount] = {COLOR_BTNFACE, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_WINDOW,
                                                      COLOR_WINDOWTEXT};
    for (int i = 0; i < kColorCount; ++i)
        m_colors[i] = GetSysColor(kSystemIndex[i]);
    m_bHighContrast = win::HighContrastOn();
}

// Succeeds even when the header does not exist yet; WindowProc then tries again with later
// messages.
bool CXListCtrl::Attach(HWND hwnd)
{
    if (!Window::Attach(hwnd))
        return false;
    SubclassHeaderControl();
    return true;
}

void CXListCtrl::SubclassHeaderControl()
{
    // May be called any number of times: once the header is taken over, or while there is no list
    // window, it does nothing.
    if (m_bHeaderSubclassed || !hwnd())
        return;
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    if (!header || !IsWindow(header))
        return;
    // A header that m_HeaderCtrl already holds is not attached again; only the flag and the link
    // back to this list are set.
    if (m_HeaderCtrl.hwnd() != header && !m_HeaderCtrl.Attach(header))
        return;
    m_bHeaderSubclassed = TRUE;
    m_HeaderCtrl.SetListCtrl(this);
}

// --- Rows and cells ------------------------------------------------------------

int CXListCtrl::GetItemCount() const
{
    return static_cast<int>(Send(LVM_GETITEMCOUNT));
}

// The header is the source of the column count. Without a header the count is 0, so InRange
// refuses every cell.
int CXListCtrl::GetColumns() const
{
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

bool CXListCtrl::InRange(int nItem, int nSubItem) const
{
    return nItem >= 0 && nItem < GetItemCount() && nSubItem >= 0 && nSubItem < GetColumns();
}

// The pointer is borrowed: the row owns the array, and FreeCells ends its life. Don't keep it
// across anything that may delete the row.
CellArray* CXListCtrl::Cells(int nItem) const
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    if (!Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return CellArray::FromItemData(item.lParam);
}

CellData* CXListCtrl::Cell(int nItem, int nSubItem) const
{
    CellArray* cells = Cells(nItem);
    return cells ? cells->At(nSubItem) : nullptr;
}

int CXListCtrl::InsertItem(int nItem, const wchar_t* lpszText)
{
    return InsertItem(nItem, lpszText, Color(kWindowText), Color(kWindow));
}

// The two colours go to the cell of column 0 only; the other columns get theirs through
// SetItemText.
int CXListCtrl::InsertItem(int nItem, const wchar_t* lpszText, COLORREF crText, COLORREF crBackground)
{
    if (nItem < 0)
        return -1;
    // The cells are made before the row, so running out of memory returns -1 with nothing
    // inserted.
    std::unique_ptr<CellArray> cells;
    try {
        cells = std::make_unique<CellArray>(GetColumns());
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (CellData* first = cells->At(0)) {
        first->crText = crText;
        first->crBackground = crBackground;
    }
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = nItem;
    item.pszText = const_cast<wchar_t*>(lpszText ? lpszText : L"");
    // Ownership leaves the unique_ptr here and travels as a plain number. Once the row is
    // inserted, FreeCells is what releases it.
    item.lParam = CellArray::ToItemData(std::move(cells));
    // The list view may choose another index than the one asked for: with 3 rows, an nItem of 10
    // appends and gives 3. Callers should go on with the returned index.
    const int index = static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (index < 0)
        CellArray::TakeFromItemData(item.lParam); // not inserted: free it again
    return index;
}

BOOL CXListCtrl::SetItemText(int nItem, int nSubItem, const wchar_t* lpszText)
{
    if (!InRange(nItem, nSubItem))
        return FALSE;
    LVITEMW item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<wchar_t*>(lpszText ? lpszText : L"");
    const BOOL result = static_cast<BOOL>(Send(LVM_SETITEMTEXTW, nItem, reinterpret_cast<LPARAM>(&item)));
    UpdateSubItem(nItem, nSubItem);
    return result;
}

BOOL CXListCtrl::SetItemText(int nItem, int nSubItem, const wchar_t* lpszText, COLORREF crText,
                             COLORREF crBackground)
{
    if (!InRange(nItem, nSubItem))
        return FALSE;
    BOOL result = TRUE;
    if (lpszText)
        result = SetItemText(nItem, nSubItem, lpszText);
    if (CellData* cell = Cell(nItem, nSubItem)) {
        // A colour of -1 is replaced now by the one in m_colors; the cell stores the result, not
        // the -1.
        cell->crText = crText == static_cast<COLORREF>(-1) ? Color(kWindowText) : crText;
        cell->crBackground = crBackground == static_cast<COLORREF>(-1) ? Color(kWindow) : crBackground;
    }
    // SetItemText above may already have painted the cell, still in its old colours, so it is
    // painted once more with the new ones.
    UpdateSubItem(nItem, nSubItem);
    return result;
}

std::wstring CXListCtrl::GetItemText(int nItem, int nSubItem) const
{
    if (nItem < 0 || nItem >= GetItemCount())
        return {};
    std::wstring text(256, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = nSubItem;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        const int length = static_cast<int>(Send(LVM_GETITEMTEXTW, nItem, reinterpret_cast<LPARAM>(&item)));
        // Only a length that leaves room to spare proves the text complete. With 256 characters,
        // up to 254 are accepted; 255 could be a cut text, so the buffer doubles to 512 and the
        // text is read again.
        if (length < static_cast<int>(text.size()) - 1) {
            text.resize(length);
            return text;
        }
        text.resize(text.size() * 2);
    }
}

BOOL CXListCtrl::SetCheckbox(int nItem, int nSubItem, int nCheckedState)
{
    if (!InRange(nItem, nSubItem))
        return FALSE;
    CellData* cell = Cell(nItem, nSubItem);
    if (!cell)
        return FALSE;
    SetCheckedState(nItem, *cell, nCheckedState);
    UpdateSubItem(nItem, nSubItem);
    return TRUE;
}

// Stores the state and tells screen readers, but neither repaints nor notifies the parent: callers
// do that afterwards, as far as they want it.
void CXListCtrl::SetCheckedState(int nItem, CellData& cell, int nCheckedState)
{
    const bool changed = cell.nCheckedState != nCheckedState;
    cell.nCheckedState = nCheckedState;
    // Accessible child ids count from 1, since 0 means the list itself: row 0 is reported as child
    // 1.
    if (changed)
        win::RaiseEvent(EVENT_OBJECT_STATECHANGE, hwnd(), OBJID_CLIENT, nItem + 1);
}

int CXListCtrl::CheckboxColumn(int nItem) const
{
    CellArray* cells = Cells(nItem);
    // The leftmost check box wins. A row without cells skips the loop and gives -1.
    for (int column = 0, columns = GetColumns(); cells && column < columns; ++column)
        if (const CellData* cell = cells->At(column); cell && cell->nCheckedState >= 0)
            return column;
    return -1;
}

bool CXListCtrl::ToggleCheckbox(int nItem)
{
    const int column = nItem >= 0 ? CheckboxColumn(nItem) : -1;
    CellData* cell = column >= 0 ? Cell(nItem, column) : nullptr;
    if (!cell)
        return false;
    // State 0 becomes 1, and any other state becomes 0.
    SetCheckedState(nItem, *cell, cell->nCheckedState == 0 ? 1 : 0);
    UpdateSubItem(nItem, column);
    // The parent hears of it last, when the new state is stored and painted, so a handler that
    // calls GetCheckbox reads the new value. The cell pointer is not used after this, as the
    // handler may change rows.
    NotifyParent(WM_XLISTCTRL_CHECKBOX_CLICKED, nItem, column);
    return true;
}

std::wstring CXListCtrl::GetColumnTitle(int nSubItem) const
{
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    wchar_t text[160] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    // A title longer than 159 characters is cut to fit the buffer with its terminator.
    item.cchTextMax = static_cast<int>(std::size(text));
    if (!header || nSubItem < 0 || !SendMessageW(header, HDM_GETITEMW, nSubItem, reinterpret_cast<LPARAM>(&item)))
        return {};
    return text;
}

// A result of -1 stands both for a cell without a check box and for one out of range.
int CXListCtrl::GetCheckbox(int nItem, int nSubItem) const
{
    if (!InRange(nItem, nSubItem))
        return -1;
    const CellData* cell = Cell(nItem, nSubItem);
    return cell ? cell->nCheckedState : -1;
}

BOOL CXListCtrl::SetEdit(int nItem, int nSubItem)
{
    if (!InRange(nItem, nSubItem))
        return FALSE;
    CellData* cell = Cell(nItem, nSubItem);
    if (!cell)
        return FALSE;
    // This only marks the cell; StartEdit makes the box on a click or F2. On a click, a check box
    // or a drop-down in the same cell goes first.
    cell->bEdit = TRUE;
    UpdateSubItem(nItem, nSubItem);
    return TRUE;
}

BOOL CXListCtrl::SetComboBox(int nItem, int nSubItem, CellCombo combo, std::vector<std::wstring>* pStrings,
                             int nComboListHeight, int nInitialComboSel, ComboOrder order)
{
    const BOOL bEnableCombo = combo == CellCombo::On;
    const BOOL bSort = order == ComboOrder::Sorted;
    // The strings are required even when the combo is being switched off.
    if (!InRange(nItem, nSubItem) || !pStrings)
        return FALSE;
    CellData* cell = Cell(nItem, nSubItem);
    if (!cell)
        return FALSE;
    const int size = static_cast<int>(pStrings->size());
    if (nInitialComboSel < 0 || nInitialComboSel >= size)
        nInitialComboSel = 0;
    cell->bCombo = bEnableCombo;
    if (bEnableCombo) {
        if (bSort && !pStrings->empty()) {
            // The sort runs before the initial choice is looked up, so nInitialComboSel counts in
            // sorted order: "wmv", "avi" with 0 shows "avi". Entries that differ only in case keep
            // their given order.
            std::stable_sort(pStrings->begin(), pStrings->end(), [](const std::wstring& a, const std::wstring& b) {
                return _wcsicmp(a.c_str(), b.c_str()) < 0;
            });
        }
        cell->pStrings = pStrings;
        cell->nComboListHeight = nComboListHeight;
        // Used once: FillCombo applies it when the drop-down first opens and then sets it to -1,
        // so later openings start from the cell's text.
        cell->nInitialComboSel = nInitialComboSel;
        cell->bSort = bSort;
        SetItemText(nItem, nSubItem, size > 0 ? (*pStrings)[nInitialComboSel].c_str() : L"");
    }
    UpdateSubItem(nItem, nSubItem);
    return TRUE;
}

// Detaches and frees one row's cells while the row itself stays. A row whose item data is already
// 0 is left alone, so repeated calls do no harm.
void CXListCtrl::FreeCells(int nItem)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    if (!Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) || !item.lParam)
        return;
    CellArray::TakeFromItemData(item.lParam);
    item.lParam = 0;
    // Without the 0 written back, the next pass over this row would free the same array again, and
    // Cells would return a dead pointer.
    Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void CXListCtrl::FreeAllCells()
{
    const int count = GetItemCount();
    for (int nItem = 0; nItem < count; ++nItem)
        FreeCells(nItem);
}

// The cells are freed by WindowProc when the message arrives, so a deletion sent straight to the
// window is covered too.
BOOL CXListCtrl::DeleteItem(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    return static_cast<BOOL>(Send(LVM_DELETEITEM, nItem));
}

BOOL CXListCtrl::DeleteAllItems()
{
    return static_cast<BOOL>(Send(LVM_DELETEALLITEMS));
}

int CXListCtrl::GetCurSel() const
{
    return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Other selected rows stay selected in a multiple-selection list; OnKeyDown relies on this when it
// keeps the focused row in view.
BOOL CXListCtrl::SetCurSel(int nItem, BOOL bEnsureVisible)
{
    LVITEMW item{};
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    const BOOL result = static_cast<BOOL>(Send(LVM_SETITEMSTATE, nItem, reinterpret_cast<LPARAM>(&item)));
    if (bEnsureVisible)
        Send(LVM_ENSUREVISIBLE, nItem, FALSE);
    return result;
}

BOOL CXListCtrl::GetSubItemRect(int nItem, int nSubItem, int nArea, RECT& rect) const
{
    if (!InRange(nItem, nSubItem))
        return FALSE;
    // The message takes its input from the rectangle itself: left holds the area code and top the
    // column.
    rect = RECT{nArea, nSubItem, 0, 0};
    const BOOL result = static_cast<BOOL>(Send(LVM_GETSUBITEMRECT, nItem, reinterpret_cast<LPARAM>(&rect)));
    if (nSubItem == 0) {
        // Column 0's bounds span the whole row: end them where the next
        // visible column starts.
        const int columns = GetColumns();
        for (int column = 1; column < columns; ++column) {
            RECT next{nArea, column, 0, 0};
            Send(LVM_GETSUBITEMRECT, nItem, reinterpret_cast<LPARAM>(&next));
            if (column == 1)
                rect.right = next.left;
            // Columns of zero width are passed over. With widths 80, 0 and 60, column 1 spans 80
            // to 80 and is skipped, and column 2 ends the search at 80.
            if (next.right - next.left > 0) {
                rect.right = next.left;
                break;
            }
        }
    }
    return result;
}

void CXListCtrl::UpdateSubItem(int nItem, int nSubItem)
{
    // In a batch the whole list is invalidated once, at its end.
    if (m_nBatchDepth > 0)
        return;
    RECT rc;
    if (!GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, rc))
        return;
    InflateRect(&rc, 2, 2);
    InvalidateRect(hwnd(), &rc, TRUE);
    // Paints at once instead of waiting for the queue to empty, which makes many single changes
    // costly outside an UpdateLock.
    UpdateWindow(hwnd());
}

void CXListCtrl::BeginBatch()
{
    // Scopes may nest: only the first turns drawing off. The depth is counted even without a
    // window, so that EndBatch stays in step.
    if (m_nBatchDepth++ == 0 && hwnd())
        Send(WM_SETREDRAW, FALSE);
}

void CXListCtrl::EndBatch()
{
    // With two scopes open the depth goes 2, 1, 0, and only the last to close turns drawing on
    // again.
    if (--m_nBatchDepth == 0 && hwnd()) {
        Send(WM_SETREDRAW, TRUE);
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
}

// The message is sent, not posted: the parent's handler has finished before this returns and may
// have changed or deleted rows meanwhile.
void CXListCtrl::NotifyParent(UINT msg, int nItem, int nSubItem)
{
    HWND target = GetParent(hwnd());
    if (!target)
        target = GetWindow(hwnd(), GW_OWNER);
    if (target && IsWindow(target))
        SendMessageW(target, msg, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nSubItem));
}

// --- Messages -------------------------------------------------------------------

bool CXListCtrl::OnReflectedMessage(UINT msg, WPARAM, LPARAM lp, LRESULT& result)
{
    if (msg != WM_NOTIFY)
        return false;
    auto* header = reinterpret_cast<NMHDR*>(lp);
    if (header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
        result = OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lp));
        return true;
    }
    // A row's selection shows in every pixel of the row, while the list view
    // (Wine's) invalidates a row from its label margin on: the rest of the row
    // would keep the old colours.
    if (header->code == static_cast<UINT>(LVN_ITEMCHANGED)) {
        const auto& change = *reinterpret_cast<NMLISTVIEW*>(lp);
        // The exclusive-or keeps the bits that changed, so a row that only gains or loses the
        // focus is not invalidated here.
        if ((change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED))
            InvalidateRow(change.iItem);
        RaiseRowEvents(change);
    }
    // NM_CLICK and LVN_COLUMNCLICK change nothing here; the parent sees them.
    return false;
}

void CXListCtrl::RaiseRowEvents(const NMLISTVIEW& change)
{
    // A negative index names no single row, so there is no child to report.
    if (!(change.uChanged & LVIF_STATE) || change.iItem < 0)
        return;
    // Only states newly switched on count: a focused row that also becomes selected raises the
    // selection event, not a second focus event.
    const UINT gained = change.uNewState & ~change.uOldState;
    // While another window has the focus nothing is raised; WM_SETFOCUS reports the focused row
    // once the list gets it.
    if ((gained & LVIS_FOCUSED) && GetFocus() == hwnd())
        win::RaiseEvent(EVENT_OBJECT_FOCUS, hwnd(), OBJID_CLIENT, change.iItem + 1);
    if (gained & LVIS_SELECTED)
        win::RaiseEvent(EVENT_OBJECT_SELECTION, hwnd(), OBJID_CLIENT, change.iItem + 1);
}

void CXListCtrl::EnsureVisibleLater(int nItem)
{
    // A waiting row means the message is already queued. Calls for rows 7, 8 and 9 post one
    // message, and row 9 is the one shown.
    if (m_nShowLater < 0 && hwnd())
        Post(kEnsureVisibleLater);
    m_nShowLater = nItem;
}

void CXListCtrl::InvalidateRow(int nItem)
{
    RECT rc{LVIR_BOUNDS, 0, 0, 0};
    // An index of -1 is accepted and ignored, so callers can pass the result of GetCurSel or a
    // focus search untested.
    if (m_nBatchDepth > 0 || nItem < 0 || !Send(LVM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(&rc)))
        return;
    RECT client;
    GetClientRect(hwnd(), &client);
    rc.left = std::min(rc.left, client.left);
    InvalidateRect(hwnd(), &rc, TRUE);
}

LRESULT CXListCtrl::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    // The list view may make its header after the attachment or creation
    // (Wine does so): then it is taken over with the first message after.
    if (!m_bHeaderSubclassed && !m_HeaderCtrl.hwnd() && msg != LVM_GETHEADER && msg != WM_NCDESTROY)
        SubclassHeaderControl();
    // Meaningful for mouse messages only. The macros keep the sign, which a point left of or above
    // the client area needs.
    const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_CREATE:
        // The default handling has to build the list view first; before that there is no header to
        // take over.
        if (Default() == -1)
            return -1;
        SubclassHeaderControl();
        return 0;
    case WM_DESTROY:
        // Done before the default handling, while the list view still answers for its rows and
        // their item data.
        FreeAllCells();
        m_bHeaderSubclassed = FALSE;
        return Default();
    case WM_NCDESTROY:
        m_accessible.Reset();
        // Editors cannot outlive the list's window: nothing would end them.
        if (m_pEdit)
            Retire(std::move(m_pEdit));
        if (m_pCombo)
            Retire(std::move(m_pCombo));
        // Called directly, since the message Retire posts cannot be counted on once the window is
        // going away.
        FreeRetiredEditors();
        return Default();
    case LVM_DELETEITEM:
        // The index still names this row now; after the default handling the following row would
        // have moved into its place.
        FreeCells(static_cast<int>(wp));
        return Default();
    case LVM_DELETEALLITEMS:
        FreeAllCells();
        return Default();
    case WM_LBUTTONDOWN:
        OnLButtonDown(pt);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click: two quick clicks on a check
        // box toggle it twice.
        return Send(WM_LBUTTONDOWN, wp, lp);
    case WM_RBUTTONDOWN:
        OnRButtonDown(pt);
        return 0;
    // A press on a scroll bar need not take the focus from the edit box, so the edit is committed
    // here before the list scrolls beneath it.
    case WM_NCLBUTTONDOWN:
        if (m_pEdit)
            OnXEditKillFocus();
        return Default();
    case WM_KEYDOWN:
    {
        const bool used = OnKeyDown(static_cast<UINT>(wp));
        // The WM_CHAR of a Space follows its WM_KEYDOWN, so the flag carries the decision over to
        // it. Every key press sets it anew.
        m_bSwallowSpaceChar = used && wp == VK_SPACE;
        return used ? 0 : Default();
    }
    case WM_CHAR:
        if (wp == L' ' && m_bSwallowSpaceChar) {
            m_bSwallowSpaceChar = false;
            return 0;
        }
        return Default();
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The selected row changes colours with the focus.
        const LRESULT result = Default();
        InvalidateRow(GetCurSel());
        // The focus lands on the row a screen reader should read, not the list.
        if (msg == WM_SETFOCUS)
            if (const int row = static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
                row >= 0)
                win::RaiseEvent(EVENT_OBJECT_FOCUS, hwnd(), OBJID_CLIENT, row + 1);
        return result;
    }
    case WM_UPDATEUISTATE: {
        // The focus cue comes or goes with the keyboard cues.
        const LRESULT result = Default();
        InvalidateRow(static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
        return result;
    }
    case WM_GETOBJECT:
        if (LRESULT answer = 0; m_accessible.Answer(wp, lp, [this] { return MakeListAccessible(*this); }, answer))
            return answer;
        return Default();
    case WM_TIMER:
        // OnTimer acts on the editors' ids only; the default handling follows because the list
        // view runs timers of its own.
        OnTimer(wp);
        return Default();
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<HDC>(wp));
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE: {
        // High contrast switches with either; the header hears it from here.
        const LRESULT result = Default();
        ReadColors();
        if (m_HeaderCtrl.hwnd())
            m_HeaderCtrl.Send(msg, wp, lp);
        InvalidateRect(hwnd(), nullptr, TRUE);
        return result;
    }
    // Posted by Retire, so that the handler which reported the editor's end can return before the
    // object goes.
    case kFreeRetiredEditors:
        FreeRetiredEditors();
        return 0;
    case kEnsureVisibleLater: {
        // Cleared before scrolling, so that a later EnsureVisibleLater posts a new message.
        const int row = std::exchange(m_nShowLater, -1);
        // The row may have been deleted while the message was waiting.
        if (row >= 0 && row < GetItemCount())
            Send(LVM_ENSUREVISIBLE, row, FALSE);
        return 0;
    }
    }
    // Registered messages get their numbers at run time, so they cannot be case labels in the
    // switch.
    if (msg == WM_XCOMBOLIST_VK_ESCAPE)
        return OnComboEscape();
    if (msg == WM_XCOMBOLIST_COMPLETE)
        return OnComboComplete();
    if (msg == WM_XEDIT_KILL_FOCUS)
        return OnXEditKillFocus();
    if (msg == WM_XEDIT_VK_ESCAPE)
        return OnXEditEscape();
    return Default();
}
