#pragma once
// The format list: a report-style list view whose cells carry a check box, an
// in-place edit box or drop-down choice, and their own colours. Every cell is
// painted here (custom draw); user changes are reported to the parent with
// the registered messages of ListMessages.h. Usage:
//   CXListCtrl m_list;                                  // a member of the page
//   m_list.Attach(GetDlgItem(dlg, 1006));               // also takes over the header
//   ... LVM_INSERTCOLUMN for every column first, then rows:
//   int row = m_list.InsertItem(m_list.GetItemCount(), L"", textColor, backColor);
//   m_list.SetCheckbox(row, 0, 1);
//   m_list.SetItemText(row, 1, L"avi");
//   m_list.SetEdit(row, 2);                            // editable by click
//   m_list.SetComboBox(row, 3, CellCombo::On, &m_typeNames, 5, typeIndex, ComboOrder::AsGiven);
// Rows, columns and results follow the platform list view: 0-based indexes,
// BOOL results, FALSE (or -1 where stated) for anything out of range.
#include "listctrl/CellData.h"
#include "listctrl/XHeaderCtrl.h"
#include "win/Accessible.h"
#include "win/Handles.h"

#include <commctrl.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CXEdit;
class CXCombo;

// A cell's in-cell combo: offered on click, or not; its choices as given or sorted (ignoring case).
enum class CellCombo : bool { Off, On };
enum class ComboOrder : bool { AsGiven, Sorted };

class CXListCtrl : public win::Window {
public:
    CXListCtrl();
    ~CXListCtrl() override;

    // Subclasses the list view and its header.
    bool Attach(HWND hwnd) override;

    // LockWindowUpdate on the list for the life of the scope, and no cell
    // repainted meanwhile: the list is invalidated once at the end, so a batch
    // of changes paints once. (Wine's LockWindowUpdate lets UpdateWindow paint
    // a locked window, and every cell's invalidation is a wineserver call.)
    class UpdateLock {
    public:
        explicit UpdateLock(CXListCtrl& list) : m_list(list), m_lock(list.hwnd()) { m_list.BeginBatch(); }
        ~UpdateLock() { m_list.EndBatch(); }
        UpdateLock(const UpdateLock&) = delete;
        UpdateLock& operator=(const UpdateLock&) = delete;

    private:
        CXListCtrl& m_list;
        win::WindowUpdateLock m_lock;
    };

    // --- Rows and cells -----------------------------------------------------
    // Inserts a row with the text of column 0 and one cell per existing
    // column; returns its index, or -1 (nItem < 0 or no room for the cells).
    int InsertItem(int nItem, const wchar_t* lpszText);
    int InsertItem(int nItem, const wchar_t* lpszText, COLORREF crText, COLORREF crBackground);
    BOOL SetItemText(int nItem, int nSubItem, const wchar_t* lpszText);
    // lpszText may be null (colours only); a colour of -1 means the system's.
    BOOL SetItemText(int nItem, int nSubItem, const wchar_t* lpszText, COLORREF crText, COLORREF crBackground);
    std::wstring GetItemText(int nItem, int nSubItem) const;
    // nCheckedState: -1 no check box, 0 unchecked, 1 checked. Sends nothing.
    BOOL SetCheckbox(int nItem, int nSubItem, int nCheckedState);
    int GetCheckbox(int nItem, int nSubItem) const;
    // The row's check box changes as a click on it or Space on the row would
    // change it, with the parent told; false when the row has none.
    bool ToggleCheckbox(int nItem);
    // The column of the row's check box, or -1.
    int CheckboxColumn(int nItem) const;
    // A column's title in the header; empty when out of range.
    std::wstring GetColumnTitle(int nSubItem) const;
    // What screen readers say of a row besides its name (its accessible
    // description); without one, the column titles with the cells.
    void SetRowDescription(std::function<std::wstring(int nItem)> describe) { m_rowDescription = std::move(describe); }
    const std::function<std::wstring(int nItem)>& RowDescription() const { return m_rowDescription; }
    // Makes a cell editable by click; there is no way back.
    BOOL SetEdit(int nItem, int nSubItem);
    // Offers *pStrings (kept by pointer: it must outlive the rows) in a
    // drop-down on click and shows element nInitialComboSel (0 when out of
    // range). bSort sorts the caller's array in place, ignoring case.
    BOOL SetComboBox(int nItem, int nSubItem, CellCombo combo, std::vector<std::wstring>* pStrings,
                     int nComboListHeight, int nInitialComboSel, ComboOrder order = ComboOrder::AsGiven);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    // The first selected row, or -1.
    int GetCurSel() const;
    BOOL SetCurSel(int nItem, BOOL bEnsureVisible);
    int GetItemCount() const;
    int GetColumns() const;
    BOOL GetSubItemRect(int nItem, int nSubItem, int nArea, RECT& rect) const;
    void UpdateSubItem(int nItem, int nSubItem);
    // The whole row, to the list's left edge, is painted again (later).
    void InvalidateRow(int nItem);
    // Scrolls the row fully into view once the messages already queued have
    // been handled: many rows appended at once scroll once, to the last.
    void EnsureVisibleLater(int nItem);
    void SubclassHeaderControl();

    // --- Editors --------------------------------------------------------------
    void StartEdit(int nItem, int nSubItem);
    void StartComboEdit(int nItem, int nSubItem);
    // Ends an open editor now, the way it was about to end: a drop-down whose
    // commit is pending commits; anything else still open is cancelled. For
    // commands that read or change rows while an end may be pending.
    void SettleEditors();
    CXEdit* GetEdit() const { return m_pEdit.get(); }
    CXCombo* GetCombo() const { return m_pCombo.get(); }

    CXHeaderCtrl& GetHeaderCtrl() { return m_HeaderCtrl; }
    const CXHeaderCtrl& GetHeaderCtrl() const { return m_HeaderCtrl; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnReflectedMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    std::function<std::wstring(int nItem)> m_rowDescription;
    // The system colours the painters use, read at construction and on
    // WM_SYSCOLORCHANGE.
    enum ColorIndex { kBtnFace, kHighlight, kHighlightText, kWindow, kWindowText, kColorCount };
    void ReadColors();
    COLORREF Color(ColorIndex index) const { return m_colors[index]; }
    // Read with the colours: the scheme is a high-contrast one.
    bool m_bHighContrast = false;

    bool InRange(int nItem, int nSubItem) const;
    CellArray* Cells(int nItem) const;
    CellData* Cell(int nItem, int nSubItem) const;
    void FreeCells(int nItem);
    void FreeAllCells();
    void NotifyParent(UINT msg, int nItem, int nSubItem);
    // Every change of a check box goes through here: screen readers hear of it.
    void SetCheckedState(int nItem, CellData& cell, int nCheckedState);
    // Focus and selection moves, for screen readers.
    void RaiseRowEvents(const NMLISTVIEW& change);

    // Mouse and keys.
    void OnLButtonDown(POINT pt);
    void OnRButtonDown(POINT pt);
    // False when the key was not used (nothing to toggle or edit).
    bool OnKeyDown(UINT key);
    int FocusedRow() const;
    bool ToggleCheckboxesByKey();
    bool EditByKey();
    // The WM_CHAR of a Space that toggled check boxes is not the list view's.
    bool m_bSwallowSpaceChar = false;
    int HitRow(POINT pt) const;
    int HitColumn(int nItem, POINT pt) const;

    // Editors.
    bool CanOpenEditor(int nItem, int nSubItem) const;
    void FillCombo(CellData& cell, int nItem, int nSubItem);
    LRESULT OnXEditKillFocus();
    LRESULT OnXEditEscape();
    LRESULT OnComboEscape();
    LRESULT OnComboComplete();
    void OnTimer(UINT_PTR id);
    void EndCombo(bool commit);
    // Destroy an editor's window now; the object is freed once none of its
    // message handlers is running any more (they may have reported the end).
    void Retire(std::unique_ptr<CXEdit> edit);
    void Retire(std::unique_ptr<CXCombo> combo);
    void FreeRetiredEditors();
    static constexpr UINT kFreeRetiredEditors = WM_APP + 0x358;
    static constexpr UINT kEnsureVisibleLater = WM_APP + 0x359;
    int m_nShowLater = -1; // the row EnsureVisibleLater waits to show

    // Painting.
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
    void GetDrawColors(int nItem, int nSubItem, COLORREF& crText, COLORREF& crBackground) const;
    void DrawCheckbox(int nItem, int nSubItem, HDC dc, COLORREF crText, COLORREF crBackground, const RECT& rect,
                      CellArray* cells);
    void DrawText(int nItem, int nSubItem, HDC dc, COLORREF crText, COLORREF crBackground, const RECT& rect,
                  CellArray* cells);
    void OnPaint();
    // The dotted frame round the focused row, for keyboard users.
    void DrawFocusCue();
    LRESULT OnEraseBkgnd(HDC dc);

    CXHeaderCtrl m_HeaderCtrl;
    BOOL m_bHeaderSubclassed = FALSE;
    void BeginBatch();
    void EndBatch();
    int m_nBatchDepth = 0; // UpdateLock scopes open
    int m_nPadding = 5;
    std::wstring m_strInitialString;
    std::unique_ptr<CXEdit> m_pEdit;
    int m_nEditItem = 0;
    int m_nEditSubItem = 0;
    int m_nComboItem = 0;
    int m_nComboSubItem = 0;
    RECT m_rectCombo{};
    std::unique_ptr<CXCombo> m_pCombo;
    // A commit of the open drop-down is pending (timer 3); it wins over a cancel.
    bool m_bComboCommitPending = false;
    std::array<COLORREF, kColorCount> m_colors{};
    std::vector<std::unique_ptr<CXEdit>> m_retiredEdits;
    std::vector<std::unique_ptr<CXCombo>> m_retiredCombos;
    win::AccessibleSlot m_accessible;
};
