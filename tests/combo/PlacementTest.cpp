// Where a drop-down goes, as numbers: the rules both combo families share.
#include <gtest/gtest.h>

#include "combo/DropCore.h"

namespace {

// The rows below are worked out from these sizes by hand. Three rows give 3 * 16 + 2 = 50 pixels,
// and a list without entries is still 17 high.
constexpr int kScreenH = 1024, kRow = 16, kArrow = 17, kComboH = 21;

TEST(DropPlacement, VerticalRules)
{
    struct Case {
        const char* what;
        // y is the combo's bottom edge: a list that opens upward ends at y - kComboH, so six rows
        // at y 1000 have height 98 and top 1000 - 21 - 98 = 881. A maxRows of -1 means no cap.
        int y, rows, maxRows;
        DropVertical expected;
    } cases[] = {
        {"below, one row per entry", 300, 3, -1, {300, 3 * kRow + 2}},
        {"below, at least one arrow high", 300, 0, -1, {300, kArrow}},
        {"below, capped", 300, 30, 8, {300, 8 * kRow + 2}},
        {"below, cap equal to the rows", 300, 5, 5, {300, 5 * kRow + 2}},
        {"below, cap above the rows is no cap", 300, 3, 8, {300, 3 * kRow + 2}},
        {"below, cut at the screen", 900, 30, -1, {900, kScreenH - 900}},
        {"below, capped and cut", 900, 30, 10, {900, kScreenH - 900 + 2}},
        {"above, ending at the combo's top", 1000, 6, -1, {1000 - kComboH - (6 * kRow + 2), 6 * kRow + 2}},
        {"above, capped", 1000, 30, 8, {1000 - kComboH - (8 * kRow + 2), 8 * kRow + 2}},
        {"above, cut at the screen's top", 1000, 100, -1, {0, 1000 - kComboH}},
        {"above, capped and cut", 40, 30, 8, {0, 40 - kComboH}},
    };
    for (const Case& c : cases) {
        // y 40 leaves plenty of room below; it opens up only for the rows test of its own.
        const int screen = c.y == 40 ? 100 : kScreenH;
        // In the y 40 case 8 rows need 130 pixels, but only 19 lie above the combo, hence top 0
        // and height 19.
        const DropVertical v = PlaceDropVertically(c.y, kComboH, kRow, c.rows, 5, c.maxRows, screen, kArrow);
        EXPECT_EQ(v.top, c.expected.top) << c.what;
        EXPECT_EQ(v.height, c.expected.height) << c.what;
    }
}

TEST(DropPlacement, HorizontalRules)
{
    // A list that runs over the right edge moves left before it shrinks: 1200 + 200 passes 1280,
    // so left becomes 1080. Only a width above 1280 is cut.
    struct Case {
        const char* what;
        int x, width;
        DropHorizontal expected;
    } cases[] = {
        {"fits", 100, 200, {100, 200}},
        {"ends at the right edge", 1200, 200, {1080, 200}},
        {"wider than the screen", 100, 1500, {0, 1280}},
        {"exactly the screen", 0, 1280, {0, 1280}},
    };
    for (const Case& c : cases) {
        const DropHorizontal h = PlaceDropHorizontally(c.x, c.width, 1280);
        EXPECT_EQ(h.left, c.expected.left) << c.what;
        EXPECT_EQ(h.width, c.expected.width) << c.what;
    }
}

} // namespace
