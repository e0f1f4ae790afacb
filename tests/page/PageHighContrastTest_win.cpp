// The page in a high-contrast scheme: the list, its header and both combos
// hold only the scheme's colours, every state still shows, and the page
// switches in and out while it is open. Wine keeps SPI_GETHIGHCONTRAST off
// and refuses SPI_SETHIGHCONTRAST, so the scheme's colours are set for real
// (SetSysColors, which tells the windows) and the switch through the one seam.
#include "PageFixture_win.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>

#include "base/Strings.h"
#include "combo/DropCore.h"
#include "listctrl/XCombo.h"
#include "tests/support/ScreenPicture_win.h"
#include "win/Accessible.h"
#include "win/Handles.h"

using namespace brellin;
using namespace pagetest;

namespace {

// Windows' "High Contrast Black", for every colour the controls may use.
struct SchemeColor {
    int index;
    COLORREF color;
};
constexpr SchemeColor kHighContrastBlack[] = {
    {COLOR_WINDOW, RGB(0, 0, 0)},           {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
    {COLOR_HIGHLIGHT, RGB(26, 235, 255)},   {COLOR_HIGHLIGHTTEXT, RGB(0, 0, 0)},
    {COLOR_BTNFACE, RGB(0, 0, 0)},          {COLOR_BTNTEXT, RGB(255, 255, 255)},
    {COLOR_BTNSHADOW, RGB(128, 128, 128)},  {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
    {COLOR_3DDKSHADOW, RGB(128, 128, 128)}, {COLOR_3DLIGHT, RGB(255, 255, 255)},
    {COLOR_GRAYTEXT, RGB(63, 242, 63)},     {COLOR_WINDOWFRAME, RGB(255, 255, 255)},
    {COLOR_SCROLLBAR, RGB(0, 0, 0)},        {COLOR_MENU, RGB(0, 0, 0)},
    {COLOR_MENUTEXT, RGB(255, 255, 255)},   {COLOR_ACTIVEBORDER, RGB(255, 255, 255)},
    {COLOR_INACTIVEBORDER, RGB(255, 255, 255)}, {COLOR_HOTLIGHT, RGB(255, 255, 0)},
};

// The scheme for the life of the object, as the user would switch it on;
// the previous colours and the system's answer come back at its end.
class HighContrastScheme {
public:
    HighContrastScheme()
    {
        std::vector<int> indexes;
        std::vector<COLORREF> colors;
        for (const SchemeColor& c : kHighContrastBlack) {
            indexes.push_back(c.index);
            colors.push_back(c.color);
            m_previous.push_back(GetSysColor(c.index));
        }
        win::OverrideHighContrast(true);
        SetSysColors(static_cast<int>(indexes.size()), indexes.data(), colors.data());
        SendSettingChange();
    }
    ~HighContrastScheme()
    {
        std::vector<int> indexes;
        for (const SchemeColor& c : kHighContrastBlack)
            indexes.push_back(c.index);
        win::OverrideHighContrast(std::nullopt);
        SetSysColors(static_cast<int>(indexes.size()), indexes.data(), m_previous.data());
        SendSettingChange();
    }
    HighContrastScheme(const HighContrastScheme&) = delete;
    HighContrastScheme& operator=(const HighContrastScheme&) = delete;

    static std::set<COLORREF> Colors()
    {
        std::set<COLORREF> colors;
        for (const SchemeColor& c : kHighContrastBlack)
            colors.insert(c.color);
        return colors;
    }

private:
    // What Windows sends to the top-level windows when high contrast changes.
    static void SendSettingChange()
    {
        EnumThreadWindows(GetCurrentThreadId(), TellSettingChange, 0);
        PumpUntilIdle();
    }
    // A named CALLBACK: a lambda would not have the 32-bit build's stdcall.
    static BOOL CALLBACK TellSettingChange(HWND top, LPARAM)
    {
        SendMessageW(top, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
        return TRUE;
    }

    std::vector<COLORREF> m_previous;
};

// The pixels of a window as painted, read through a 32-bit DIB.
std::vector<COLORREF> PixelsOf(HWND window)
{
    RECT rc{};
    GetClientRect(window, &rc);
    const int width = rc.right, height = rc.bottom;
    win::WindowDC dc(window);
    win::UniqueMemDC mem(CreateCompatibleDC(dc.get()));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    win::UniqueBitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::vector<COLORREF> pixels;
    if (!bitmap || !bits)
        return pixels;
    {
        win::SelectObjectScope keep(mem.get(), bitmap.get());
        BitBlt(mem.get(), 0, 0, width, height, dc.get(), 0, 0, SRCCOPY);
    }
    GdiFlush();
    const auto* p = static_cast<const DWORD*>(bits);
    for (int i = 0; i < width * height; ++i)
        pixels.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
    return pixels;
}

// Text is smoothed: its edge pixels mix the text's colour and the
// background's. c is such a mix of a and b when the share that the channel
// with the widest span gives predicts the other two within a few steps.
bool IsMix(COLORREF c, COLORREF a, COLORREF b)
{
    const int ca[3] = {GetRValue(a), GetGValue(a), GetBValue(a)};
    const int cb[3] = {GetRValue(b), GetGValue(b), GetBValue(b)};
    const int cc[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    int widest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(cb[i] - ca[i]) > std::abs(cb[widest] - ca[widest]))
            widest = i;
    if (cb[widest] == ca[widest])
        return false;
    const double share = static_cast<double>(cc[widest] - ca[widest]) / (cb[widest] - ca[widest]);
    if (share < 0 || share > 1)
        return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(ca[i] + share * (cb[i] - ca[i]) - cc[i]) > 4)
            return false;
    return true;
}

// The colours of the window's pixels that are neither the scheme's nor a
// mix of two of them.
std::set<COLORREF> ForeignColors(HWND window)
{
    const std::set<COLORREF> scheme = HighContrastScheme::Colors();
    std::set<COLORREF> foreign;
    for (COLORREF c : PixelsOf(window)) {
        if (scheme.count(c) || foreign.count(c))
            continue;
        bool mixed = false;
        for (auto a = scheme.begin(); a != scheme.end() && !mixed; ++a)
            for (auto b = std::next(a); b != scheme.end() && !mixed; ++b)
                mixed = IsMix(c, *a, *b);
        if (!mixed)
            foreign.insert(c);
    }
    return foreign;
}

std::string Describe(const std::set<COLORREF>& colors)
{
    std::string out;
    char buffer[16];
    for (COLORREF c : colors) {
        std::snprintf(buffer, sizeof buffer, " %02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
        out += buffer;
        if (out.size() > 200)
            return out + " ...";
    }
    return out;
}

// The inside of a row's check box, a few pixels off its centre line.
std::set<COLORREF> CheckboxColors(CMAssosPage& page, int row)
{
    RECT cell{};
    page.m_list.GetSubItemRect(row, 0, LVIR_BOUNDS, cell);
    win::WindowDC dc(page.m_list.hwnd());
    std::set<COLORREF> colors;
    const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
    for (int x = cx - 4; x <= cx + 4; ++x)
        for (int y = cy - 4; y <= cy + 4; ++y)
            colors.insert(GetPixel(dc.get(), x, y));
    return colors;
}

class PageHighContrast : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        dist.AddFile(L"micons.dll");
        dist.AddFile(L"skin\\micons2.dll");
        dist.WriteSettings("assos_video=brtv1=one\n");
        WriteText(HKEY_CLASSES_ROOT, L"mplayer.avi", L"", L"AVI");
    }
    static HMODULE LoadLanguage(const wchar_t* library)
    {
        if (!library)
            return nullptr;
        const std::wstring path = RunningProgramPath().substr(0, RunningProgramPath().rfind(L'\\') + 1) + library;
        return LoadLibraryW(path.c_str());
    }
};

constexpr int kAvi = 3, kUserRow = 52;

TEST_F(PageHighContrast, ListHeaderAndCombosHoldOnlyTheSchemesColoursAndSwitchWhileOpen)
{
    // BRELLIN_HIGH_CONTRAST_SHOTS=<folder> keeps a picture of each language.
    wchar_t shots[MAX_PATH] = {};
    GetEnvironmentVariableW(L"BRELLIN_HIGH_CONTRAST_SHOTS", shots, MAX_PATH);
    struct Case {
        const wchar_t* library;
        unsigned templateId;
        const wchar_t* name;
    } const cases[] = {{nullptr, 131, L"zh"}, {L"tavrin2.en.dll", 194, L"en"}, {L"tavrin2.tc.dll", 210, L"tc"}};
    for (const Case& c : cases) {
        const std::string what = ToUtf8(c.name);
        HMODULE library = LoadLanguage(c.library);
        ASSERT_TRUE(library || !c.library) << what;
        auto page = MakePage(AppModules{library, library ? win::ResourceModule() : nullptr, c.templateId});
        RunPage(*page, [&] {
            CXListCtrl& list = page->m_list;
            HWND header = reinterpret_cast<HWND>(list.Send(LVM_GETHEADER));
            list.SetCurSel(1, TRUE);
            PumpUntilIdle();
            const COLORREF normalRow = CellBackground(*page, 0, 1);
            EXPECT_FALSE(HighContrastScheme::Colors().count(normalRow)) << what;
            {
                const HighContrastScheme scheme;
                PumpUntilIdle();
                for (HWND window : {list.hwnd(), header, page->m_iconSetCombo.hwnd()})
                    EXPECT_EQ(Describe(ForeignColors(window)), "") << what;
                // Rows in the window's colour, the selection in the highlight,
                // a ticked box not like an empty one.
                EXPECT_EQ(CellBackground(*page, 0, 1), RGB(0, 0, 0)) << what;
                EXPECT_EQ(CellBackground(*page, 1, 1), RGB(26, 235, 255)) << what;
                EXPECT_NE(CheckboxColors(*page, kAvi), CheckboxColors(*page, 0)) << what;
                EXPECT_EQ(CheckboxColors(*page, 0), std::set<COLORREF>{RGB(0, 0, 0)}) << what;

                // The icon-set drop-down and the Type box of a user row.
                page->m_iconSetCombo.ToggleDropDown();
                ASSERT_TRUE(WAIT_FOR(page->m_iconSetCombo.GetDropWnd())) << what;
                PumpUntilIdle();
                EXPECT_EQ(Describe(ForeignColors(page->m_iconSetCombo.GetDropWnd()->hwnd())), "") << what;
                page->m_iconSetCombo.ToggleDropDown();
                ClickAt(list.hwnd(), CellCenter(*page, kUserRow, 3));
                ASSERT_TRUE(WAIT_FOR(list.GetCombo() && list.GetCombo()->hwnd())) << what;
                PumpUntilIdle();
                EXPECT_EQ(Describe(ForeignColors(list.GetCombo()->hwnd())), "") << what;
                list.SettleEditors();
                list.SetCurSel(1, TRUE);
                list.Send(LVM_ENSUREVISIBLE, 0, FALSE);
                PumpUntilIdle();
                EXPECT_EQ(list.GetCombo(), nullptr) << what;
                if (shots[0]) {
                    std::filesystem::create_directories(shots);
                    RECT rc{};
                    GetWindowRect(page->hwnd(), &rc);
                    SaveScreenPicture(rc, std::wstring(shots) + L"\\brellin-" + c.name + L"-highcontrast.bmp");
                }
            }
            // Out of high contrast the rows have their own colours again.
            PumpUntilIdle();
            EXPECT_EQ(CellBackground(*page, 0, 1), normalRow) << what;
            page->EndDialog(IDCANCEL);
        });
        page.reset();
        if (library)
            FreeLibrary(library);
    }
}

} // namespace
