// The page at the display scale of the prefix it runs in. ctest runs this
// program twice: at 96 DPI, where it records the check box of row 0, and at
// 144 DPI, where that box must be 1.5 times as large. At every scale, in every
// language, the texts of the buttons and switches must fit them.
#include "PageFixture_win.h"

#include "base/Platform.h"
#include "base/Strings.h"
#include "tests/support/DpiAwareness_win.h"
#include "win/Dpi.h"
#include "win/Handles.h"

#include <array>
#include <cstdlib>
#include <fstream>

using namespace brellin;
using namespace pagetest;

namespace {

const bool g_aware = testsupport::AskForTheProgramsDpiAwareness();

constexpr COLORREF kCheckboxFrame = RGB(51, 102, 153);

// The extent of the check box's frame painted in row 0, column 0.
SIZE CheckboxOfRowZero(CMAssosPage& page)
{
    HWND list = page.m_list.hwnd();
    page.m_list.Send(LVM_ENSUREVISIBLE, 0, FALSE);
    UpdateWindow(list);
    RECT cell{};
    page.m_list.GetSubItemRect(0, 0, LVIR_BOUNDS, cell);
    win::WindowDC dc(list);
    RECT found{cell.right, cell.bottom, cell.left - 1, cell.top - 1};
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            if (GetPixel(dc.get(), x, y) == kCheckboxFrame) {
                found.left = std::min<LONG>(found.left, x);
                found.top = std::min<LONG>(found.top, y);
                found.right = std::max<LONG>(found.right, x);
                found.bottom = std::max<LONG>(found.bottom, y);
            }
        }
    }
    return {found.right - found.left + 1, found.bottom - found.top + 1};
}

// The file in which the 96-DPI run leaves its measure (set by ctest).
std::wstring RecordPath()
{
    const char* unixPath = std::getenv("BRELLIN_SCALE_RECORD");
    if (!unixPath)
        return {};
    std::wstring path = L"Z:" + FromUtf8(unixPath);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

HMODULE LoadLanguage(const wchar_t* library)
{
    const std::wstring dir = RunningProgramPath().substr(0, RunningProgramPath().rfind(L'\\') + 1);
    return LoadLibraryW((dir + library).c_str());
}

std::wstring TextOf(HWND w)
{
    wchar_t text[256] = {};
    GetWindowTextW(w, text, 256);
    return text;
}

struct Clipped {
    std::wstring text;
    SIZE needed;
    SIZE room;
};

// Buttons and switches whose text is larger than the room their control
// leaves for it (a switch keeps its box and a gap; a button its edges).
std::vector<Clipped> ClippedTexts(HWND page)
{
    std::vector<Clipped> clipped;
    const UINT dpi = win::DpiOf(page);
    for (HWND w = GetWindow(page, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(w, cls, 32);
        const LONG type = GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK;
        const std::wstring text = TextOf(w);
        if (_wcsicmp(cls, L"Button") != 0 || type == BS_GROUPBOX || text.empty() || !IsWindowVisible(w))
            continue;
        RECT client;
        GetClientRect(w, &client);
        SIZE room{client.right, client.bottom};
        const bool isSwitch = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                              type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
        if (isSwitch)
            room.cx -= win::SystemMetric(SM_CXMENUCHECK, dpi) + win::Scale(3, dpi);
        else
            room.cx -= 2 * win::SystemMetric(SM_CXEDGE, dpi);
        win::WindowDC dc(w);
        win::SelectObjectScope font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(w, WM_GETFONT, 0, 0)));
        RECT need{0, 0, 0, 0};
        DrawTextW(dc.get(), text.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE);
        if (need.right > room.cx || need.bottom > room.cy)
            clipped.push_back({text, {need.right, need.bottom}, room});
    }
    return clipped;
}

using PageScale = PageFixture;

TEST_F(PageScale, CheckBoxOfRowZeroScalesWithTheDisplay)
{
    ASSERT_TRUE(g_aware);
    auto page = MakePage();
    UINT dpi = 0;
    SIZE box{};
    RunPage(*page, [&] {
        dpi = win::DpiOf(page->hwnd());
        box = CheckboxOfRowZero(*page);
        page->EndDialog(IDCANCEL);
    });
    ASSERT_GT(box.cx, 4);
    EXPECT_EQ(box.cx, box.cy) << "a square box";
    const std::wstring record = RecordPath();
    if (record.empty())
        GTEST_SKIP() << "BRELLIN_SCALE_RECORD not set: measured " << box.cx << " px at " << dpi << " DPI";
    if (dpi == win::kBaseDpi) {
        std::ofstream(record.c_str()) << box.cx << "\n";
        return;
    }
    int side96 = 0;
    std::ifstream(record.c_str()) >> side96;
    ASSERT_GT(side96, 0) << "the 96-DPI run records the box first";
    EXPECT_NEAR(box.cx, side96 * static_cast<double>(dpi) / win::kBaseDpi, 1.0)
        << "at " << dpi << " DPI, against " << side96 << " px at 96 DPI";
}

TEST_F(PageScale, NoTextIsClippedInTheButtonsAndSwitches)
{
    for (const wchar_t* library : {static_cast<const wchar_t*>(nullptr), L"tavrin2.en.dll", L"tavrin2.tc.dll"}) {
        const std::string what = library ? ToUtf8(library) : "built-in";
        HMODULE module = library ? LoadLanguage(library) : nullptr;
        ASSERT_TRUE(!library || module) << what;
        const unsigned templateId = !library ? 131 : library[8] == L'e' ? 194 : 210;
        auto page = MakePage(AppModules{module, module ? win::ResourceModule() : nullptr, templateId});
        RunPage(*page, [&] {
            for (const Clipped& c : ClippedTexts(page->hwnd()))
                ADD_FAILURE() << what << ": \"" << ToUtf8(c.text) << "\" needs " << c.needed.cx << "x" << c.needed.cy
                              << ", has " << c.room.cx << "x" << c.room.cy << " at "
                              << win::DpiOf(page->hwnd()) << " DPI";
            page->EndDialog(IDCANCEL);
        });
        page.reset();
        if (module)
            FreeLibrary(module);
    }
}

// Moved to a monitor of another scale, the system scales the controls and
// suggests a window rectangle; the page takes that rectangle and shares the
// list's new width out among the columns again.
TEST_F(PageScale, AChangedScaleTakesTheSuggestedPlaceAndRefitsTheColumns)
{
    ASSERT_TRUE(g_aware);
    auto page = MakePage();
    RECT suggested{}, taken{};
    std::array<int, 4> columns{}, expected{};
    RunPage(*page, [&] {
        HWND dialog = page->hwnd();
        HWND list = page->m_list.hwnd();
        RECT window, listRect;
        GetWindowRect(dialog, &window);
        GetWindowRect(list, &listRect);
        // What the system does to the children first: the list grows. (Growth
        // stays small: a window is never made larger than the screen allows.)
        const int listWidth = listRect.right - listRect.left + 40;
        SetWindowPos(list, nullptr, 0, 0, listWidth, listRect.bottom - listRect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        suggested = {window.left + 7, window.top + 5, window.right + 7 + 40, window.bottom + 5 + 30};
        const UINT dpi = win::DpiOf(dialog);
        SendMessageW(dialog, win::kDpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        GetWindowRect(dialog, &taken);
        const int width = listWidth - 2 - win::SystemMetric(SM_CXVSCROLL, dpi);
        expected = {width * 5 / 64, width * 10 / 64, width * 30 / 64, 0};
        expected[3] = width - (expected[0] + expected[1] + expected[2]) - 2;
        for (int column = 0; column < 4; ++column)
            columns[static_cast<size_t>(column)] =
                static_cast<int>(page->m_list.Send(LVM_GETCOLUMNWIDTH, column));
        page->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(EqualRect(&taken, &suggested))
        << "window at " << taken.left << "," << taken.top << " " << taken.right - taken.left << "x"
        << taken.bottom - taken.top << ", suggested " << suggested.left << "," << suggested.top << " "
        << suggested.right - suggested.left << "x" << suggested.bottom - suggested.top;
    EXPECT_EQ(columns, expected);
}

} // namespace
