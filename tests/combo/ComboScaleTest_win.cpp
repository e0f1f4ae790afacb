// Both combo families at the display scale of the prefix they run in. ctest
// runs this program twice: at 96 DPI, where it records the button's width and
// the text's insets and the drop-down's scroll bar and grip, and at 144 DPI, where each must be 1.5
// times as large (within a pixel).
#include <gtest/gtest.h>

#include "ComboTestSupport.h"
#include "combo/DropCore.h"
#include "iconset/AdvComboBoxMod.h"
#include "listctrl/AdvComboBox.h"
#include "tests/support/DpiAwareness_win.h"
#include "win/Dpi.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

// The icon-set combo's id in the page (res/resource.h); any id would do.
constexpr int kIconSetComboId = 1151;

using namespace combotest;

namespace {

const bool g_aware = testsupport::AskForTheProgramsDpiAwareness();

using Sizes = std::map<std::string, int>;

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

// Where the focused combo's highlighted text field starts: its insets from
// the left and the top edge.
POINT HighlightInset(HWND combo)
{
    RECT client{};
    GetClientRect(combo, &client);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    HDC dc = GetDC(combo);
    POINT inset{-1, -1};
    const int middle = client.bottom / 2;
    for (int x = 0; x < client.right / 2 && inset.x < 0; ++x)
        if (GetPixel(dc, x, middle) == highlight)
            inset.x = x;
    for (int y = 0; y < middle && inset.x >= 0 && inset.y < 0; ++y)
        if (GetPixel(dc, inset.x, y) == highlight)
            inset.y = y;
    ReleaseDC(combo, dc);
    return inset;
}

// The self-drawn sizes of one combo: its button as painted, the insets of
// its text, the open drop-down's scroll bar window and its grip.
void Measure(ComboCore& combo, const std::string& family, Sizes& sizes)
{
    for (int i = 0; i < 30; ++i)
        combo.AddString(L"entry " + std::to_wstring(i));
    SetFocus(combo.hwnd());
    Pump();
    InvalidateRect(combo.hwnd(), nullptr, FALSE);
    UpdateWindow(combo.hwnd());
    sizes[family + ".button"] = Width(combo.GetButtonRect());
    const POINT inset = HighlightInset(combo.hwnd());
    sizes[family + ".text.left"] = inset.x;
    sizes[family + ".text.top"] = inset.y;
    combo.ToggleDropDown();
    Pump();
    DropWndCore* drop = combo.GetDropWnd();
    ASSERT_NE(drop, nullptr);
    RECT bar{};
    GetWindowRect(drop->ScrollBar()->hwnd(), &bar);
    sizes[family + ".scrollbar"] = Width(bar);
    sizes[family + ".grip.width"] = Width(drop->GripRect());
    sizes[family + ".grip.height"] = Height(drop->GripRect());
    combo.ToggleDropDown();
    Pump();
}

Sizes MeasureBoth()
{
    Sizes sizes;
    HWND parent = CreateParent({100, 100, 500, 400});
    {
        CAdvComboBoxMod iconSet;
        EXPECT_TRUE(iconSet.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, {10, 10, 210, 31}, parent, kIconSetComboId));
        Measure(iconSet, "iconset", sizes);
        CAdvComboBox inCell(parent);
        EXPECT_TRUE(inCell.CreateEx(0, CAdvComboBox::kClassName, L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                                    {10, 60, 210, 80}, parent, 7));
        Measure(inCell, "incell", sizes);
    }
    DestroyWindow(parent);
    Pump();
    return sizes;
}

// The file in which the 96-DPI run leaves its sizes (set by ctest).
std::string RecordPath()
{
    const char* path = std::getenv("BRELLIN_COMBO_SCALE_RECORD");
    if (!path)
        return {};
    std::string windows = std::string("Z:") + path;
    for (char& c : windows)
        if (c == '/')
            c = '\\';
    return windows;
}

TEST(ComboScale, SelfDrawnSizesFollowTheDisplayScale)
{
    ASSERT_TRUE(g_aware);
    const UINT dpi = win::DpiOf(nullptr);
    const Sizes sizes = MeasureBoth();
    for (const auto& [name, size] : sizes)
        EXPECT_GT(size, 0) << name;
    const std::string record = RecordPath();
    if (dpi == win::kBaseDpi) {
        if (record.empty())
            GTEST_SKIP() << "no record file: nothing to compare with";
        std::ofstream out(record);
        for (const auto& [name, size] : sizes)
            out << name << ' ' << size << '\n';
        return;
    }
    std::ifstream in(record);
    ASSERT_TRUE(in) << "the 96-DPI run leaves its sizes in " << record;
    Sizes at96;
    std::string name;
    int size = 0;
    while (in >> name >> size)
        at96[name] = size;
    ASSERT_EQ(at96.size(), sizes.size());
    for (const auto& [key, base] : at96) {
        const int expected = win::Scale(base, dpi);
        EXPECT_NEAR(sizes.at(key), expected, 1) << key << " at " << dpi << " DPI, " << base << " at 96";
    }
}

} // namespace
