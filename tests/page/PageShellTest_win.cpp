// The page's links to the shell: "Default apps…" in its system menu, and the
// hover text that tells what Explorer opens a format with now.
#include "PageFixture_win.h"

#include <commctrl.h>
#include <objbase.h>

#include "base/Strings.h"
#include "page/DefaultApps.h"

using namespace brellin;
using namespace pagetest;

namespace {

constexpr UINT kDefaultAppsCommand = 0x0110;
constexpr int kAvi = 3, kPmp = 20;

BOOL CALLBACK FindVisibleTip(HWND w, LPARAM found)
{
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    if (std::wstring(name) == TOOLTIPS_CLASSW && IsWindowVisible(w)) {
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
    }
    return TRUE;
}

class PageShell : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, (ExplorerKeyOf(L"avi") + L"\\UserChoice").c_str());
        CoUninitialize();
        PageFixture::TearDown();
    }
};

// The page for the Windows that runs, asking for the registration of the
// scope: machine-wide as "auto" gives under Wine, per-user with "user".
TEST_F(PageShell, DefaultAppsOpensThePageForTheWindowsThatRuns)
{
    const WindowsVersion version = RunningWindowsVersion();
    std::printf("Wine reports Windows %u.%u.%u\n", version.major, version.minor, version.build);
    EXPECT_GE(version.major, 5u);
    struct Case {
        const char* settings;
        bool userScope;
    } cases[] = {{"", false}, {"assos_scope=user\n", true}};
    for (const Case& c : cases) {
        const DefaultAppsTarget expected = DefaultAppsTargetFor(version, c.userScope);
        std::printf("\"%s\" %s\n", ToUtf8(expected.file).c_str(), ToUtf8(expected.parameters).c_str());
        dist.WriteSettings(c.settings);
        auto page = MakePage();
        std::vector<DefaultAppsTarget> launched;
        page->m_launchDefaultApps = [&](const DefaultAppsTarget& target) {
            launched.push_back(target);
            return true;
        };
        RunPage(*page, [&] {
            HMENU menu = GetSystemMenu(page->hwnd(), FALSE);
            wchar_t text[64] = {};
            const int length = GetMenuStringW(menu, kDefaultAppsCommand, text, 64, MF_BYCOMMAND);
            if (expected.file.empty()) {
                EXPECT_EQ(length, 0) << c.settings;
            } else {
                EXPECT_EQ(std::wstring(text), L"默认应用…") << c.settings;
            }
            PostMessageW(page->hwnd(), WM_SYSCOMMAND, kDefaultAppsCommand, 0);
            PumpPending();
            page->EndDialog(IDCANCEL);
        });
        if (expected.file.empty())
            EXPECT_TRUE(launched.empty()) << c.settings;
        else
            EXPECT_EQ(launched, std::vector<DefaultAppsTarget>{expected}) << c.settings;
    }
}

TEST_F(PageShell, HoverTextTellsWhatExplorerOpensTheFormatWith)
{
    dist.AddPlayer();
    auto page = MakePage();
    RunPage(*page, [&] {
        EXPECT_EQ(page->HoverText(kPmp), L"资源管理器现在没有打开 .pmp 文件的程序");

        page->m_list.SetCheckbox(kAvi, 0, 1);
        Press(*page, kIdAssociate);
        const std::wstring associated = page->HoverText(kAvi);
        EXPECT_EQ(associated.rfind(L"资源管理器现在用 ", 0), 0u) << ToUtf8(associated);
        EXPECT_NE(associated.find(L" 打开 .avi 文件（mplayer.avi）"), std::wstring::npos) << ToUtf8(associated);
        EXPECT_EQ(associated.find(L"\r\n"), std::wstring::npos) << ToUtf8(associated);

        // The user's own choice in Windows names another program.
        WriteText(HKEY_CURRENT_USER, ExplorerKeyOf(L"avi") + L"\\UserChoice", L"ProgId", L"brellintest.films");
        const std::wstring overridden = page->HoverText(kAvi);
        const std::wstring wins = L"\r\n您在 Windows 中的选择优先：brellintest.films";
        EXPECT_EQ(overridden.substr(overridden.find(L"\r\n")), wins) << ToUtf8(overridden);

        // Resting the mouse on the cell shows it.
        RECT cell{};
        cell.top = 1;
        cell.left = LVIR_BOUNDS;
        page->m_list.Send(LVM_ENSUREVISIBLE, kAvi, FALSE);
        page->m_list.Send(LVM_GETSUBITEMRECT, kAvi, reinterpret_cast<LPARAM>(&cell));
        POINT pt{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        ClientToScreen(page->m_list.hwnd(), &pt);
        SetCursorPos(pt.x - 3, pt.y);
        PumpPending();
        SetCursorPos(pt.x, pt.y);
        HWND tip = nullptr;
        const bool shown = WaitFor(
            [&] {
                tip = nullptr;
                EnumThreadWindows(GetCurrentThreadId(), FindVisibleTip, reinterpret_cast<LPARAM>(&tip));
                return tip != nullptr;
            },
            "the hover tip to show");
        EXPECT_TRUE(shown);
        if (tip) {
            wchar_t text[512] = {};
            TTTOOLINFOW tool{};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = page->m_list.hwnd();
            tool.uId = 1;
            tool.lpszText = text;
            SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
            EXPECT_EQ(std::wstring(text), overridden);
        }
        page->EndDialog(IDCANCEL);
    });
}

} // namespace
