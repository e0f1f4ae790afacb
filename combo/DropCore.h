#pragma once
// The pop-up that a combo opens, shared by both combo families: an owner-drawn
// list of the combo's entries, a vertical scroll bar beside it and a size grip
// in the bottom-right corner. The three windows hand the mouse capture to one
// another so that the pop-up follows the mouse everywhere while it is open.
// The combo's ComboFamily gives the frame, the width and the resizing rules.
#include "combo/ComboCore.h"

class DropListCore;
class DropScrollBarCore;

// Where a drop-down goes vertically. x, y: the combo's left and bottom edges;
// rows: entries; maxRows -1: no cap; screen in pixels.
struct DropVertical {
    int top;
    int height;
};
DropVertical PlaceDropVertically(int y, int comboHeight, int rowHeight, int rows, int minRows, int maxRows,
                                 int screenHeight, int scrollArrowHeight);
// Fits a drop-down of the given width into the screen horizontally.
struct DropHorizontal {
    int left;
    int width;
};
DropHorizontal PlaceDropHorizontally(int x, int width, int screenWidth);

class DropWndCore : public win::Window {
public:
    // Takes a copy of the combo's entries.
    explicit DropWndCore(ComboCore& owner);
    ~DropWndCore() override;

    // rc: the combo's left and right edges at its bottom edge, screen co-ordinates.
    bool Create(DWORD style, const RECT& rc, HWND parent, UINT id);
    bool DestroyWindow() override;
    bool PreTranslateMessage(MSG& msg) override;

    ComboCore& Owner() const { return m_owner; }
    const ComboItems& Entries() const { return m_entries; }
    DropListCore* List() const { return m_list.get(); }
    DropScrollBarCore* ScrollBar() const { return m_scrollBar.get(); }
    const RECT& ListRect() const { return m_rcList; }
    const RECT& ScrollRect() const { return m_rcScroll; }
    const RECT& GripRect() const { return m_rcGrip; }
    bool IsResizing() const { return m_bResizing; }
    // The largest size a resizing drag may give, when the family limits it.
    SIZE GetMaxSize() const { return m_maxSize; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    int OnCreate(const CREATESTRUCTW& cs);
    // The scroll bar's width and its arrow's height; the grip is as large.
    SIZE ScrollBarSize() const;
    // The window size for a resizing drag with the pointer at pt (client co-ordinates).
    SIZE ResizedSize(POINT pt) const;
    void OnResizeEnd();
    int WidestText() const;
    void Layout(int cx, int cy);
    void OnPaint();
    void PaintFrame();
    void OnMouseMove(POINT pt);
    void OnLButtonDown(WPARAM wp, LPARAM lp);

    ComboCore& m_owner;
    ComboItems m_entries;
    std::unique_ptr<DropListCore> m_list;
    std::unique_ptr<DropScrollBarCore> m_scrollBar;
    RECT m_rcList{};
    RECT m_rcScroll{};
    RECT m_rcGrip{};
    bool m_bResizing = false;
    int m_nRightOffset = 0;
    int m_nBottomOffset = 0;
    SIZE m_maxSize{1000, 1000};
};

class DropListCore : public win::Window {
public:
    DropListCore(ComboCore& combo, DropWndCore& dropWnd);
    ~DropListCore() override;

    bool Create(const RECT& rc, HWND parent, UINT id);
    bool DestroyWindow() override;
    void SetScrollBar(DropScrollBarCore* scrollBar) { m_scrollBar = scrollBar; }

    // Adds the rows in order, each with a copy of its entry as item data.
    void AddEntries(const ComboItems& entries);
    // Highlights row; keeps the scroll bar at the top index. The list's answer, -1 on failure.
    int SetListSel(int row);
    int GetCurSel() const;
    int GetTopIndex() const;
    int GetCount() const;
    int GetItemHeight() const;
    // Scrolls so that row is at the top; remembers it and moves the scroll bar there.
    void ScrollTo(int top);
    // After the list scrolled by itself: remember the top index and move the scroll bar.
    void SyncScrollBar();
    int VisibleRows() const;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnReflectedMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void DrawItem(const DRAWITEMSTRUCT& dis);

    void HotTrack(POINT pt);
    void OnLButtonUp(POINT pt);
    void ReturnCaptureIfOutside(POINT pt);

    ComboCore& m_combo;
    DropWndCore& m_dropWnd;
    DropScrollBarCore* m_scrollBar = nullptr;
    int m_nLastTopIndex = 0;
    std::vector<std::unique_ptr<ComboItem>> m_rowData;
};

class DropScrollBarCore : public win::Window {
public:
    DropScrollBarCore(ComboCore& combo, DropWndCore& dropWnd);

    bool Create(const RECT& rc, HWND parent, UINT id);
    void SetListBox(DropListCore* list) { m_list = list; }
    void SetPosition(int pos);
    // Range 0..rows-1, the page and position 0; shown.
    void Setup(int rows, int page);
    void SetPage(int page);

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnReflectedMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void OnScroll(int code);

    ComboCore& m_combo;
    DropWndCore& m_dropWnd;
    DropListCore* m_list = nullptr;
};
