// The header's own painting and its double click.
#include "ListFixture.h"

#include <commctrl.h>

#include <cstdlib>

namespace {

RECT ItemRect(HWND header, int index)
{
    RECT rc{};
    SendMessageW(header, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
    return rc;
}

// The horizontal extent of the pixels in row y of [left, right) that differ from face.
std::pair<int, int> InkSpan(HWND w, int left, int right, int top, int bottom, COLORREF face)
{
    // The result is the leftmost and the rightmost differing pixel over all rows from top to
    // bottom - 1, both inclusive. If every pixel has the face colour, both stay -1.
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (PixelAt(w, POINT{x, y}) != face) {
                if (first < 0 || x < first)
                    first = x;
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

} // namespace

class Header : public ListFixture {
public:
    HWND header() const { return list.GetHeaderCtrl().hwnd(); }
    // The list paints what it has pending first: without columns its
    // empty-list text starts under the header's top edge.
    void Repaint()
    {
        PumpPending();
        RedrawWindow(header(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
};

TEST_F(Header, PaintsItsFaceDividersFrameAndCentredTitles)
{
    Repaint();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    RECT client{};
    GetClientRect(header(), &client);
    const int mid = (client.top + client.bottom) / 2;

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RECT rc = ItemRect(header(), i);
        // A divider is two pixels wide and lies across the border of two columns: the dark one is
        // the last pixel of the left column, the light one the first of the right column.
        EXPECT_EQ(PixelAt(header(), POINT{rc.right - 1, mid}), shadow);
        EXPECT_EQ(PixelAt(header(), POINT{rc.right, mid}), light);
        EXPECT_EQ(PixelAt(header(), POINT{rc.right, rc.top + 1}), face); // dividers stop 2 pixels short
        EXPECT_EQ(PixelAt(header(), POINT{rc.left + 3, mid}), face);
    }
    // The last column has no divider; the frame ends with the columns.
    const RECT last = ItemRect(header(), 3);
    // This dark pixel belongs to the frame. Unlike at a divider, the pixel after it has the face
    // colour.
    EXPECT_EQ(PixelAt(header(), POINT{last.right - 1, mid}), shadow);
    EXPECT_EQ(PixelAt(header(), POINT{last.right, mid}), face);
    EXPECT_EQ(PixelAt(header(), POINT{last.right + 4, client.top}), face);
    // The frame is light at the top and left and dark at the bottom and right, which makes the
    // header look raised.
    EXPECT_EQ(PixelAt(header(), POINT{5, client.top}), light);
    EXPECT_EQ(PixelAt(header(), POINT{client.left, mid}), light);
    EXPECT_EQ(PixelAt(header(), POINT{5, client.bottom - 1}), shadow);

    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        const RECT rc = ItemRect(header(), i);
        // The inset of 2 pixels keeps dividers and frame out of the search, so only the title
        // counts as ink.
        const auto [first, lastInk] = InkSpan(header(), rc.left + 2, rc.right - 2, rc.top + 2, rc.bottom - 2, face);
        ASSERT_GE(first, 0);
        // The last pixel is inclusive, hence the + 1: ink from 10 to 19 has its middle at 15. Two
        // pixels of play allow for rounding and for the blank edges of letters.
        EXPECT_NEAR((first + lastInk + 1) / 2, (rc.left + rc.right) / 2, 2);
    }
}

TEST_F(Header, LongTitlesStayInsideTheirSpacing)
{
    // At 60 pixels the title has to fit between 6 pixels of spacing on each side, which leaves it
    // 48.
    list.Send(LVM_SETCOLUMNWIDTH, 2, 60);
    Repaint();
    const RECT rc = ItemRect(header(), 2);
    const auto [first, last] =
        InkSpan(header(), rc.left + 2, rc.right - 2, rc.top + 2, rc.bottom - 2, GetSysColor(COLOR_BTNFACE));
    ASSERT_GE(first, 0);
    EXPECT_GE(first, rc.left + 6);
    EXPECT_LT(last, rc.right - 6);
}

TEST_F(Header, WithoutColumnsOnlyTheFaceIsPainted)
{
    // Deletes the first column until the message returns 0, which means that none is left.
    while (list.Send(LVM_DELETECOLUMN, 0)) {
    }
    Repaint();
    RECT client{};
    GetClientRect(header(), &client);
    const auto [first, last] = InkSpan(header(), client.left, client.right, client.top, client.bottom,
                                       GetSysColor(COLOR_BTNFACE));
    // Covers the whole client area without an inset, so a leftover frame line or divider would
    // fail as well as text.
    EXPECT_EQ(first, -1);
}

TEST_F(Header, ADoubleClickActsAsTwoPresses)
{
    const RECT rc = ItemRect(header(), 1);
    DoubleClick(header(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    // Waiting for exactly 2 could miss the moment if more clicks came, so the wait accepts more
    // and the count is checked at the end.
    EXPECT_TRUE(WAIT_FOR(parent.columnClicks >= 2));
    PumpUntilIdle(); // a third click would have come by now
    EXPECT_EQ(parent.columnClicks, 2);
}
