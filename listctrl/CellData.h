#pragma once
// The state of one list cell, and the per-row array of them that the row's
// item data (LPARAM) points to. CellArray counts its live instances so that
// tests can prove every row's array is freed.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

struct CellData {
    BOOL bCombo = FALSE;
    BOOL bSort = FALSE;
    // The caller's choices; the list never frees them.
    std::vector<std::wstring>* pStrings = nullptr;
    int nComboListHeight = 10;
    // Used the first time the drop-down opens, then -1.
    int nInitialComboSel = -1;
    BOOL bEdit = FALSE;
    COLORREF crText = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF crBackground = GetSysColor(COLOR_WINDOW);
    // -1: no check box; 0: unchecked; 1: checked.
    int nCheckedState = -1;
};

class CellArray {
public:
    explicit CellArray(int columns);
    ~CellArray();
    CellArray(const CellArray&) = delete;
    CellArray& operator=(const CellArray&) = delete;

    int Size() const { return static_cast<int>(m_cells.size()); }
    // Null for a column the row was not created with.
    CellData* At(int column);

    // The row's item data <-> the array it owns.
    static LPARAM ToItemData(std::unique_ptr<CellArray> cells) { return reinterpret_cast<LPARAM>(cells.release()); }
    static CellArray* FromItemData(LPARAM data) { return reinterpret_cast<CellArray*>(data); }
    static std::unique_ptr<CellArray> TakeFromItemData(LPARAM data);

    // Arrays alive in this process.
    static int LiveCount() { return s_live; }

private:
    std::vector<CellData> m_cells;
    static int s_live;
};
