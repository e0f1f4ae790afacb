// Clicks, keys and the in-cell editors of the format list.
#include "listctrl/ListMessages.h"
#include "listctrl/XCombo.h"
#include "listctrl/XEdit.h"
#include "listctrl/XListCtrl.h"

#include <algorithm>

namespace {
constexpr UINT kEditId = 99;
constexpr UINT_PTR kUnlockTimer = 1;
constexpr UINT_PTR kCancelComboTimer = 2;
constexpr UINT_PTR kCommitComboTimer = 3;
constexpr UINT kEditorDelay = 50;
} // namespace

int CXListCtrl::HitRow(POINT pt) const
{
    LVHITTESTINFO hit{};
    hit.pt = pt;
    Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (!(hit.flags & LVHT_ONITEMLABEL) || hit.iItem < 0 || hit.iItem >= GetItemCount())
        return -1;
    return hit.iItem;
}

int CXListCtrl::HitColumn(int nItem, POINT pt) const
{
    const int columns = GetColumns();
    for (int column = 0; column < columns; ++column) {
        RECT rc;
        if (GetSubItemRect(nItem, column, LVIR_BOUNDS, rc) && PtInRect(&rc, pt))
            return column;
    }
    return -1;
}

void CXListCtrl::OnLButtonDown(POINT pt)
{
    const int row = HitRow(pt);
    if (row >= 0) {
        CellArray* cells = Cells(row);
        if (!cells)
            return; // a row without cells takes no clicks
        const int column = HitColumn(row, pt);
        if (CellData* cell = column >= 0 ? cells->At(column) : nullptr) {
            if (cell->nCheckedState >= 0) {
                SetCheckedState(row, *cell, cell->nCheckedState == 0 ? 1 : 0);
                UpdateSubItem(row, column);
                NotifyParent(WM_XLISTCTRL_CHECKBOX_CLICKED, row, column);
                Default();
                return;
            }
            // The list view's own handling of the press (selection, focus,
            // drag tracking) comes first; a second pass after the editor has
            // opened would take the focus back and close it at once.
            if (cell->bCombo) {
                Default();
                StartComboEdit(row, column);
                return;
            }
            if (cell->bEdit) {
                Default();
                StartEdit(row, column);
                return;
            }
        }
        if (column >= 0) {
            Default();
            return;
        }
    }
    // A click beside the rows cancels an open drop-down, even when its loss of
    // focus to this click (in the default processing) asks for a commit.
    Default();
    if (m_pCombo) {
        KillTimer(hwnd(), kCommitComboTimer);
        m_bComboCommitPending = false;
        OnComboEscape();
    }
}

void CXListCtrl::OnRButtonDown(POINT pt)
{
    const int row = HitRow(pt);
    if (row >= 0 && !Cells(row))
        return;
    Default();
}

bool CXListCtrl::OnKeyDown(UINT key)
{
    // Space and F2 act on the focused row like a click on its check box or on
    // its first editable cell; the list view's own handling of them (search
    // for a space, label editing) has nothing to find in this list.
    if (key == VK_SPACE && !(GetKeyState(VK_CONTROL) & 0x8000))
        return ToggleCheckboxesByKey();
    if (key == VK_F2)
        return EditByKey();
    Default();
    // The row that has the focus stays fully in view; with several selected
    // rows the focus moves among them, so it is the one to keep.
    const int focused = static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    const int row = focused >= 0 && (Send(LVM_GETITEMSTATE, focused, LVIS_SELECTED) & LVIS_SELECTED) ? focused
                                                                                                    : GetCurSel();
    if (row >= 0)
        SetCurSel(row, TRUE);
    return true;
}

int CXListCtrl::FocusedRow() const
{
    const int row = static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    return row >= 0 ? row : GetCurSel();
}

bool CXListCtrl::ToggleCheckboxesByKey()
{
    const int focused = FocusedRow();
    if (focused < 0)
        return false;
    // The rows to change: every selected row when the focused one is among
    // several selected, else the focused row alone.
    std::vector<int> rows;
    if (Send(LVM_GETITEMSTATE, focused, LVIS_SELECTED) & LVIS_SELECTED) {
        for (int row = GetCurSel(); row >= 0;
             row = static_cast<int>(Send(LVM_GETNEXTITEM, row, LVNI_SELECTED)))
            rows.push_back(row);
    } else {
        rows.push_back(focused);
    }
    const auto checkColumn = [this](int row) {
        CellArray* cells = Cells(row);
        for (int column = 0; cells && column < GetColumns(); ++column)
            if (const CellData* cell = cells->At(column); cell && cell->nCheckedState >= 0)
                return column;
        return -1;
    };
    // All of them take the state the focused row's check box turns to, as in
    // a list view with check boxes.
    const int focusedColumn = checkColumn(focused);
    if (focusedColumn < 0)
        return false;
    const int state = Cell(focused, focusedColumn)->nCheckedState == 0 ? 1 : 0;
    for (int row : rows) {
        const int column = checkColumn(row);
        if (column < 0)
            continue;
        CellData* cell = Cell(row, column);
        if (cell->nCheckedState == state)
            continue;
        SetCheckedState(row, *cell, state);
        UpdateSubItem(row, column);
        NotifyParent(WM_XLISTCTRL_CHECKBOX_CLICKED, row, column);
    }
    return true;
}

bool CXListCtrl::EditByKey()
{
    const int row = FocusedRow();
    CellArray* cells = row >= 0 ? Cells(row) : nullptr;
    for (int column = 0; cells && column < GetColumns(); ++column) {
        const CellData* cell = cells->At(column);
        if (cell && cell->nCheckedState < 0 && cell->bEdit) {
            StartEdit(row, column);
            return true;
        }
    }
    return false;
}

bool CXListCtrl::CanOpenEditor(int nItem, int nSubItem) const
{
    return InRange(nItem, nSubItem) && Send(LVM_GETCOLUMNWIDTH, nSubItem) > 4 && Cell(nItem, nSubItem);
}

void CXListCtrl::StartEdit(int nItem, int nSubItem)
{
    if (!CanOpenEditor(nItem, nSubItem) || !Send(LVM_ENSUREVISIBLE, nItem, TRUE))
        return;
    // One edit box at a time: one still open is committed first.
    if (m_pEdit)
        OnXEditKillFocus();

    int offset = 0;
    for (int column = 0; column < nSubItem; ++column)
        offset += static_cast<int>(Send(LVM_GETCOLUMNWIDTH, column));
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    Send(LVM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(&row));
    RECT client;
    GetClientRect(hwnd(), &client);
    if (row.left + offset < 0 || row.left + offset > client.right) {
        const int scroll = row.left + offset;
        Send(LVM_SCROLL, scroll, 0);
        row.left -= scroll;
    }

    LVCOLUMNW column{};
    column.mask = LVCF_FMT;
    Send(LVM_GETCOLUMNW, nSubItem, reinterpret_cast<LPARAM>(&column));
    DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    switch (column.fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_LEFT:
        style |= ES_LEFT;
        break;
    case LVCFMT_RIGHT:
        style |= ES_RIGHT;
        break;
    default:
        style |= ES_CENTER;
        break;
    }

    const int width = static_cast<int>(Send(LVM_GETCOLUMNWIDTH, nSubItem));
    RECT rc;
    rc.left = row.left + offset + 2;
    rc.top = row.top;
    rc.right = std::min(rc.left + width - 4, client.right);
    rc.bottom = row.bottom + 1;

    m_strInitialString = GetItemText(nItem, nSubItem);
    m_nEditItem = nItem;
    m_nEditSubItem = nSubItem;
    m_pEdit = std::make_unique<CXEdit>(hwnd(), m_strInitialString);
    if (!m_pEdit->CreateEx(0, L"EDIT", L"", style, rc, hwnd(), kEditId)) {
        m_pEdit.reset();
        return;
    }
    SetFocus(m_pEdit->hwnd());
}

LRESULT CXListCtrl::OnXEditKillFocus()
{
    if (!m_pEdit)
        return 0;
    std::unique_ptr<CXEdit> edit = std::move(m_pEdit);
    std::wstring text;
    if (edit->hwnd()) {
        const int length = GetWindowTextLengthW(edit->hwnd());
        text.resize(length + 1);
        text.resize(GetWindowTextW(edit->hwnd(), text.data(), length + 1));
        if (text.empty())
            text = m_strInitialString; // an emptied box keeps the old text
    }
    Retire(std::move(edit));
    SetItemText(m_nEditItem, m_nEditSubItem, text.c_str());
    UpdateSubItem(m_nEditItem, m_nEditSubItem);
    NotifyParent(WM_XLISTCTRL_EDIT_END, m_nEditItem, m_nEditSubItem);
    return 0;
}

LRESULT CXListCtrl::OnXEditEscape()
{
    if (!m_pEdit)
        return 0;
    Retire(std::move(m_pEdit));
    SetItemText(m_nEditItem, m_nEditSubItem, m_strInitialString.c_str());
    UpdateSubItem(m_nEditItem, m_nEditSubItem);
    return 0;
}

void CXListCtrl::StartComboEdit(int nItem, int nSubItem)
{
    if (!CanOpenEditor(nItem, nSubItem))
        return;
    // One drop-down at a time: one whose end is still pending ends now, the
    // way it asked to.
    if (m_pCombo)
        EndCombo(m_bComboCommitPending);

    RECT cell;
    GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, cell);
    try {
        m_pCombo = std::make_unique<CXCombo>(hwnd());
    } catch (const std::exception&) {
        return;
    }
    m_nComboItem = nItem;
    m_nComboSubItem = nSubItem;
    m_pCombo->SetAccessibleName(GetColumnTitle(nSubItem));
    RECT face = cell;
    face.top -= 1;
    face.left += 1;
    m_rectCombo = face;
    MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&m_rectCombo), 2);

    // A child of the list, not a pop-up: a pop-up would take the activation
    // from the page while the user chooses.
    if (m_pCombo->CreateEx(WS_EX_CONTROLPARENT, CAdvComboBox::kClassName, L"",
                           WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, face, hwnd(), 0)) {
        LockWindowUpdate(hwnd());
        FillCombo(*Cell(nItem, nSubItem), nItem, nSubItem);
    }
    if (HWND combo = m_pCombo->hwnd()) {
        RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        BringWindowToTop(combo);
        SetFocus(combo);
    }
}

void CXListCtrl::SettleEditors()
{
    if (m_pEdit)
        OnXEditEscape();
    if (m_pCombo)
        EndCombo(m_bComboCommitPending);
}

void CXListCtrl::FillCombo(CellData& cell, int nItem, int nSubItem)
{
    CXCombo& combo = *m_pCombo;
    if (cell.pStrings) {
        for (const std::wstring& choice : *cell.pStrings) {
            if (!choice.empty())
                combo.AddString(choice);
        }
    }
    combo.SetDropDownHeight(cell.nComboListHeight);

    std::wstring text;
    if (cell.pStrings && cell.nInitialComboSel >= 0 && cell.nInitialComboSel < combo.GetCount()) {
        text = combo.GetLBText(cell.nInitialComboSel);
        SetItemText(nItem, nSubItem, text.c_str());
        cell.nInitialComboSel = -1;
    }
    if (text.empty())
        text = GetItemText(nItem, nSubItem);
    int selection = 0;
    if (text.empty()) {
        if (combo.GetCount() > 0)
            text = combo.GetLBText(0);
        SetItemText(nItem, nSubItem, text.c_str());
    } else {
        selection = std::max(combo.FindStringExact(-1, text), 0);
    }
    combo.SetCurSel(selection);
    m_strInitialString = combo.GetLBText(selection);
    SetTimer(hwnd(), kUnlockTimer, kEditorDelay, nullptr);
}

// The drop-down is never destroyed inside its own message handling: its
// reports only start a timer.
LRESULT CXListCtrl::OnComboEscape()
{
    if (m_pCombo && !m_bComboCommitPending)
        SetTimer(hwnd(), kCancelComboTimer, kEditorDelay, nullptr);
    return 0;
}

LRESULT CXListCtrl::OnComboComplete()
{
    if (!m_pCombo)
        return 0;
    // Leaving the drop-down for another window reports a cancel and then a
    // commit; the commit wins, as it does for the edit box.
    KillTimer(hwnd(), kCancelComboTimer);
    m_bComboCommitPending = true;
    SetTimer(hwnd(), kCommitComboTimer, kEditorDelay, nullptr);
    return 0;
}

void CXListCtrl::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kUnlockTimer:
        KillTimer(hwnd(), id);
        LockWindowUpdate(nullptr);
        break;
    case kCancelComboTimer:
        KillTimer(hwnd(), id);
        EndCombo(false);
        break;
    case kCommitComboTimer:
        KillTimer(hwnd(), id);
        EndCombo(true);
        break;
    }
}

void CXListCtrl::EndCombo(bool commit)
{
    KillTimer(hwnd(), kCancelComboTimer);
    KillTimer(hwnd(), kCommitComboTimer);
    m_bComboCommitPending = false;
    if (!m_pCombo)
        return;
    std::unique_ptr<CXCombo> combo = std::move(m_pCombo);
    const int row = m_nComboItem;
    const int column = m_nComboSubItem;
    if (!commit) {
        UpdateSubItem(row, column);
    } else if (const int selection = combo->GetCurSel(); selection != -1 && InRange(row, column)) {
        SetItemText(row, column, combo->GetLBText(selection).c_str());
        UpdateSubItem(row, column);
        NotifyParent(WM_XLISTCTRL_COMBO_SELECTION, row, column);
    }
    Retire(std::move(combo));
}

void CXListCtrl::Retire(std::unique_ptr<CXEdit> edit)
{
    if (edit->hwnd())
        edit->DestroyWindow();
    m_retiredEdits.push_back(std::move(edit));
    if (hwnd())
        Post(kFreeRetiredEditors);
}

void CXListCtrl::Retire(std::unique_ptr<CXCombo> combo)
{
    if (combo->hwnd())
        combo->DestroyWindow();
    m_retiredCombos.push_back(std::move(combo));
    if (hwnd())
        Post(kFreeRetiredEditors);
}

void CXListCtrl::FreeRetiredEditors()
{
    // One still inside a handler (a nested message loop) waits for the next pass.
    const auto idle = [](const auto& editor) { return !editor->IsHandlingMessage(); };
    std::erase_if(m_retiredEdits, idle);
    std::erase_if(m_retiredCombos, idle);
}
