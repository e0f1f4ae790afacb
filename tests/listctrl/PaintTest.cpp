// The pixels of the painted cells: check boxes, colours, the selection with
// and without focus, the empty-list text and the background erase.
#include "ListFixture.h"
#include "tests/support/GdiDeleteCheck_win.h"

#include "win/Handles.h"

#include <commctrl.h>

#include <cstdlib>

namespace {

// The checks compare these two colours exactly, so they must change together with the colours the
// list paints its boxes in.
constexpr COLORREF kFrame = RGB(51, 102, 153);
constexpr COLORREF kMark = RGB(51, 153, 51);

// A pixel that is clearly not the background: part of a text.
bool IsInk(COLORREF pixel, COLORREF background)
{
    // Adds up the differences of the three channels. On white, a grey of 240 gives 45 and is
    // background, while a grey of 200 gives 165 and is ink, so faint smoothed edges of letters do
    // not count.
    return std::abs(GetRValue(pixel) - GetRValue(background)) + std::abs(GetGValue(pixel) - GetGValue(background)) +
               std::abs(GetBValue(pixel) - GetBValue(background)) >
           120;
}

// The box of all ink pixels inside rc; empty when there is none.
RECT InkBox(HWND w, const RECT& rc, COLORREF background)
{
    win::WindowDC dc(w);
    // The box starts inside out, so the first ink pixel sets all four sides. left keeps LONG_MAX
    // only when no ink was found.
    RECT box{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            if (IsInk(GetPixel(dc.get(), x, y), background)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Right and bottom lie one past the last pixel, as usual for a RECT: a single ink
                // pixel at x 10 gives 10 to 11, width 1.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    }
    return box.left == LONG_MAX ? RECT{} : box;
}

} // namespace

// Tests here change the list, call Repaint and then read pixels from the window. A pixel read
// without a Repaint after the last change may still show the old state.
class Painting : public ListFixture {
public:
    void SetUp() override
    {
        ListFixture::SetUp();
        SetFocus(other); // no focus rectangle unless a test asks for it
    }
    void Repaint()
    {
        // RDW_UPDATENOW paints before the call returns, and RDW_ALLCHILDREN takes the header
        // along. The pump then handles what the paint left in the queue.
        RedrawWindow(listHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
    }
    RECT Cell(int row, int column) const
    {
        RECT rc{};
        list.GetSubItemRect(row, column, LVIR_BOUNDS, rc);
        return rc;
    }
    // A point of the cell well away from its text and its grid lines.
    POINT Blank(int row, int column) const
    {
        // Three pixels from the left edge is clear of the grid line, of centred short texts and of
        // a check box, which starts at 9 beside a text. A text that fills its column would reach
        // this point.
        const RECT rc = Cell(row, column);
        return POINT{rc.left + 3, (rc.top + rc.bottom) / 2};
    }
    COLORREF At(POINT pt) const { return PixelAt(listHwnd(), pt); }
    COLORREF At(int x, int y) const { return PixelAt(listHwnd(), POINT{x, y}); }
};

TEST_F(Painting, CheckBoxesSitNineFromTheLeftOrCentredWithTheirMark)
{
    struct Case {
        const wchar_t* text;
        int state;
    };
    // An empty text centres the box, any other text puts it at the left. State 7 still gets a box,
    // but only state 1 gets a mark.
    const Case cases[] = {{L"", 1}, {L"", 0}, {L"on", 1}, {L"off", 0}, {L"", 7}};
    for (const Case& c : cases) {
        const int row = list.InsertItem(list.GetItemCount(), c.text);
        list.SetCheckbox(row, 0, c.state);
    }
    Repaint();
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(testing::Message() << "text '" << c.text << "' state " << c.state);
        const RECT cell = Cell(row, 0);
        // The box is a square one pixel lower than the cell. In a cell 60 wide and 17 high at x 0,
        // side is 16, and a centred box starts at 30 - 8 - 1 = 21.
        const int side = cell.bottom - cell.top - 1;
        const int left = *c.text ? cell.left + 9 : cell.left + (cell.right - cell.left) / 2 - side / 2 - 1;
        const int top = cell.top;
        // The frame, and the window colour inside and beside it.
        EXPECT_EQ(At(left, top + side / 2), kFrame);
        EXPECT_EQ(At(left + side - 1, top + side / 2), kFrame);
        EXPECT_EQ(At(left + side / 2, top), kFrame);
        EXPECT_EQ(At(left + side / 2, top + side - 1), kFrame);
        EXPECT_EQ(At(left + 1, top + side - 2), window);
        EXPECT_EQ(At(left - 1, top + side / 2), window);
        EXPECT_EQ(At(left + side, top + side / 2), window);
        // The mark: seven strokes of three pixels.
        const POINT marked[] = {{9, 3}, {9, 5}, {8, 4}, {7, 7}, {6, 6}, {6, 8}, {5, 7}, {5, 9}, {4, 6}, {3, 5}, {3, 7}};
        for (const POINT& p : marked)
            EXPECT_EQ(At(left + p.x, top + p.y), c.state == 1 ? kMark : window) << p.x << "," << p.y;
        EXPECT_EQ(At(left + 9, top + 6), window); // a stroke ends before its last point
        EXPECT_EQ(At(left + 2, top + 5), window);
        if (*c.text) {
            // The search starts right of the box, so its frame does not count as ink, and stays
            // one pixel inside the cell to miss the grid lines. The range of 4 to 6 allows for the
            // blank space a font leaves before a letter.
            const RECT ink = InkBox(listHwnd(), RECT{left + side, cell.top + 1, cell.right - 1, cell.bottom - 1}, window);
            EXPECT_GE(ink.left, left + side + 4);
            EXPECT_LE(ink.left, left + side + 6);
        }
    }
}

TEST_F(Painting, CellsUseTheirOwnColours)
{
    const COLORREF red = RGB(200, 0, 0), yellow = RGB(255, 255, 160), blue = RGB(0, 0, 220),
                   green = RGB(180, 255, 180);
    // These colours reach column 0 only, so the other cells get theirs from SetItemText. Column 3
    // gets none and must show the window colour, although its neighbours in the row are coloured.
    const int row = list.InsertItem(0, L"", red, yellow);
    list.SetCheckbox(row, 0, 0);
    list.SetItemText(row, 1, L"WWWW", red, yellow);
    list.SetItemText(row, 2, L"Description", blue, green);
    list.SetItemText(row, 3, L"Video");
    Repaint();
    EXPECT_EQ(At(Blank(row, 0)), yellow);
    EXPECT_EQ(At(Blank(row, 1)), yellow);
    EXPECT_EQ(At(Blank(row, 2)), green);
    EXPECT_EQ(At(Blank(row, 3)), GetSysColor(COLOR_WINDOW));

    // Texts are centred and drawn in the cell's text colour.
    const RECT cell = Cell(row, 2);
    const RECT ink = InkBox(listHwnd(), RECT{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1}, green);
    // Without ink the box is empty and its centre would mean nothing, so the test stops here.
    ASSERT_LT(ink.left, ink.right);
    EXPECT_NEAR((ink.left + ink.right) / 2, (cell.left + cell.right) / 2, 3);
    // Smoothing blends the edges of letters with the background, so one pixel of the pure text
    // colour is enough.
    bool blueInk = false;
    for (int x = ink.left; x < ink.right && !blueInk; ++x) {
        for (int y = ink.top; y < ink.bottom && !blueInk; ++y)
            blueInk = At(x, y) == blue;
    }
    EXPECT_TRUE(blueInk);
}

TEST_F(Painting, SelectedRowsWithAndWithoutFocus)
{
    const COLORREF yellow = RGB(255, 255, 160);
    for (int i = 0; i < 3; ++i) {
        const int row = list.InsertItem(i, L"", 0, yellow);
        list.SetCheckbox(row, 0, 1);
        list.SetItemText(row, 2, L"x", 0, yellow);
    }
    list.SetCurSel(1, TRUE);
    struct Case {
        const char* name;
        bool focused;
        bool fullRow;
        COLORREF column0;
        COLORREF column2;
    };
    // Focus picks the colour of the selection, and full-row select decides how far it reaches.
    // Column 0 is marked in all four cases; column 2 keeps its yellow when full-row select is off.
    const Case cases[] = {
        {"focused", true, true, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHT)},
        {"not focused", false, true, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)},
        {"focused, no full-row select", true, false, GetSysColor(COLOR_HIGHLIGHT), yellow},
        {"not focused, no full-row select", false, false, GetSysColor(COLOR_BTNFACE), yellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first argument is a mask, so only the full-row bit changes and the grid lines stay
        // on.
        list.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, c.fullRow ? LVS_EX_FULLROWSELECT : 0);
        SetFocus(c.focused ? listHwnd() : other);
        Repaint();
        EXPECT_EQ(At(Blank(1, 0)), c.column0);
        EXPECT_EQ(At(Blank(1, 2)), c.column2);
        EXPECT_EQ(At(Blank(0, 2)), yellow); // other rows keep theirs
        EXPECT_EQ(At(Blank(2, 0)), yellow);
    }
}

// Every pen, brush, font and bitmap that a paint of the list and its header
// makes is deselected before it is deleted: the focused row's frame, the
// rows with and without the focus, an in-cell combo's box and its drop-down,
// an in-cell edit box's frame.
TEST_F(Painting, EveryPaintDeletesOnlyObjectsThatAreNoLongerSelected)
{
    // Made before the first row is added, so that the paints below happen while it exists.
    testsupport::CheckedGdiDeletes check;
    for (int i = 0; i < 3; ++i)
        AddRow(L"ext" + std::to_wstring(i), L"a format", typeNames[0], i % 2);
    // This is row 3, with an edit box in column 1 and a combo in column 3. The three rows before
    // it alternate between unchecked and checked, so both kinds of box are painted.
    const int user = AddRow(L"usr", L"a user format", typeNames[1]);
    list.SetComboBox(user, 3, CellCombo::On, &typeNames, 5, 1);
    list.SetEdit(user, 1);
    list.SetCurSel(1, TRUE);
    for (const bool focused : {true, false}) {
        SetFocus(focused ? listHwnd() : other);
        Repaint();
    }
    SetFocus(listHwnd());
    Click(listHwnd(), CellPoint(user, 3)); // the Type box opens
    if (HWND combo = FindCombo()) {
        RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Key(combo, VK_F4); // its drop-down
        PumpUntilIdle();
        // Each editor is closed, and the messages this causes are handled, before the next click
        // opens another one.
        Key(combo, VK_ESCAPE);
        PumpUntilIdle();
    }
    Click(listHwnd(), CellPoint(user, 1)); // the extension's edit box
    if (HWND box = edit()) {
        // RDW_FRAME makes the non-client area repaint too, which an ordinary invalidation leaves
        // out.
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        Key(box, VK_ESCAPE);
        PumpUntilIdle();
    }
    Repaint();
    // An empty list of faults means something only if deletes were seen at all.
    EXPECT_GT(check.Checked(), 0);
    EXPECT_EQ(check.Faults(), std::vector<std::string>{});
}

TEST_F(Painting, AnEmptyListSaysSoUntilItHasARow)
{
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    RECT client{};
    GetClientRect(listHwnd(), &client);
    RECT header{};
    // The rectangle is in the header's own coordinates. The header sits at the top of the list's
    // client area, so its bottom also serves as a position in the list.
    list.GetHeaderCtrl().Send(HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&header));
    const RECT below{client.left, header.bottom + 40, client.right, client.bottom - 2};
    Repaint();
    const RECT empty = InkBox(listHwnd(), RECT{client.left, header.bottom + 1, client.right, client.bottom - 2}, window);
    ASSERT_LT(empty.left, empty.right);
    // The text's rectangle starts 10 pixels under the header, counted from the window's top edge.
    RECT frame{};
    GetWindowRect(listHwnd(), &frame);
    // Converts the window's corners from screen to client coordinates, which makes top negative by
    // the border's width. With a border of 2 and a header of 24, the text's rectangle starts at -2
    // + 24 + 10 = 32. The 4 pixels of tolerance allow for the gap above the letters.
    MapWindowPoints(nullptr, listHwnd(), reinterpret_cast<POINT*>(&frame), 2);
    EXPECT_GE(empty.top, frame.top + header.bottom + 10);
    EXPECT_LE(empty.top, frame.top + header.bottom + 14);
    EXPECT_NEAR((empty.left + empty.right) / 2, (client.left + client.right) / 2, 4);

    AddRow(L"avi", L"AVI video", L"Video");
    Repaint();
    const RECT none = InkBox(listHwnd(), below, window);
    EXPECT_EQ(none.right - none.left, 0);

    list.DeleteAllItems();
    Repaint();
    const RECT again = InkBox(listHwnd(), RECT{client.left, header.bottom + 1, client.right, client.bottom - 2}, window);
    // The text must return to the same height after the rows are gone.
    EXPECT_EQ(again.top, empty.top);
}

TEST_F(Painting, TheBackgroundEraseLeavesTheRowsAlone)
{
    for (int i = 0; i < 3; ++i)
        AddRow(L"avi", L"AVI video", L"Video");
    RECT client{};
    GetClientRect(listHwnd(), &client);
    win::WindowDC screen(listHwnd());
    win::UniqueMemDC dc(CreateCompatibleDC(screen.get()));
    // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    win::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), client.right, client.bottom));
    // Declared after the DC and the bitmap, so it is destroyed before them and the bitmap is
    // deselected before it is deleted.
    win::SelectObjectScope keep(dc.get(), bitmap.get());
    const COLORREF magenta = RGB(255, 0, 255);
    win::UniqueBrush brush(CreateSolidBrush(magenta));
    // Magenta marks what the erase does not touch: where it is still found afterwards, nothing was
    // painted.
    FillRect(dc.get(), &client, brush.get());

    EXPECT_TRUE(list.Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get())));
    // LVM_GETITEMRECT reads the wanted part from the left field before it fills the rectangle,
    // hence LVIR_BOUNDS there.
    RECT first{LVIR_BOUNDS, 0, 0, 0}, last{LVIR_BOUNDS, 0, 0, 0};
    list.Send(LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    list.Send(LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&last));
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(GetPixel(dc.get(), first.left + 5, first.top + 2), magenta);      // a row
    EXPECT_EQ(GetPixel(dc.get(), first.right - 3, last.bottom - 2), magenta);   // the last row
    EXPECT_EQ(GetPixel(dc.get(), first.left + 5, last.bottom + 3), window);     // below the rows
    EXPECT_EQ(GetPixel(dc.get(), first.right + 3, first.top + 2), window);      // right of them
    EXPECT_EQ(GetPixel(dc.get(), client.right - 1, client.bottom - 1), window); // the corner
    // With a row at the very top there would be no pixel above it to read.
    if (first.top > 0) {
        EXPECT_EQ(GetPixel(dc.get(), 5, first.top - 1), window); // above (under the header)
    }
}
