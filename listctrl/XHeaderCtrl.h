#pragma once
// The format list's column header, painted by us: flat face, dividers, a
// raised frame around the columns and the titles with their columns'
// alignment. Items keep their data in the platform header. The list attaches
// it to its header window (CXListCtrl::SubclassHeaderControl).
#include "win/Accessible.h"
#include "win/Window.h"

#include <commctrl.h>

class CXListCtrl;

class CXHeaderCtrl : public win::Window {
public:
    CXHeaderCtrl();
    ~CXHeaderCtrl() override = default;

    void SetListCtrl(CXListCtrl* list) { m_list = list; }
    CXListCtrl* GetListCtrl() const { return m_list; }
    // Pixels left free at both ends of each item, at 96 DPI.
    int GetSpacing() const { return m_spacing; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    // Draws one item (its title) inside the given rectangle.
    virtual void DrawItem(HDC dc, int left, int top, int right, int bottom, const HDITEMW& item);

private:
    void OnPaint();
    void Paint(HDC dc);
    void ReadColors();

    COLORREF m_textColor = 0;
    int m_spacing = 6;
    COLORREF m_btnHighlight = 0;
    COLORREF m_btnShadow = 0;
    COLORREF m_btnFace = 0;
    COLORREF m_btnText = 0;
    CXListCtrl* m_list = nullptr;
    win::AccessibleSlot m_accessible;
};
