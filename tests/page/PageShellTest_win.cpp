// The page's links to the shell: "Default apps…" in its system menu, and the
// hover text that tells what Explorer opens a format with now.
#include "PageFixture_win.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <functional>

#include "base/Strings.h"
#include "listctrl/XListCtrl.h"
#include "page/DefaultApps.h"
#include "win/SystemServices.h"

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

HWND VisibleTip()
{
    HWND tip = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindVisibleTip, reinterpret_cast<LPARAM>(&tip));
    return tip;
}

// The text of the mouse's tool (1) or the keyboard's (2).
std::wstring TipText(HWND tip, CMAssosPage& page, UINT_PTR toolId = 1)
{
    wchar_t text[512] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = page.m_list.hwnd();
    tool.uId = toolId;
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// Rests the mouse on the row's cell (the row already in view), coming from a
// few pixels to its left; the tip once it shows.
HWND RestOn(CMAssosPage& page, int row, int column)
{
    RECT cell{};
    page.m_list.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
    const POINT pt = testsupport::ScreenPoint(page.m_list.hwnd(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    testsupport::MouseMove({pt.x - 3, pt.y});
    testsupport::MouseMove(pt);
    HWND tip = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (tip = VisibleTip()) != nullptr; }, "the hover tip to show"));
    return tip;
}

// The page in front with the focus in the list, on its first row.
void FocusTheList(CMAssosPage& page, int row = 0)
{
    SetForegroundWindow(page.hwnd());
    SetFocus(page.m_list.hwnd());
    page.m_list.SetCurSel(row, TRUE);
    PumpPending();
    ASSERT_EQ(GetFocus(), page.m_list.hwnd());
}

int RowOf(CMAssosPage& page, const wchar_t* extension)
{
    const auto& extensions = page.Model().m_catalogue.m_formats.Extensions;
    return static_cast<int>(std::find(extensions.begin(), extensions.end(), extension) - extensions.begin());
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
    const WindowsVersion version = win::RunningWindowsVersion();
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
            return 0ul;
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
        EXPECT_TRUE(boxes.empty()) << c.settings;
    }
}

// Wine reports a Windows whose Default apps page it does not have: the item,
// chosen from the system menu with the keyboard, says so in the page's
// language with the system's reason, and the page stays.
TEST_F(PageShell, DefaultAppsSaysWhyWhenThereIsNothingToOpen)
{
    auto page = MakePage();
    ASSERT_FALSE(page->DefaultAppsPage().file.empty()) << "this Windows offers no Default apps item";
    const INT_PTR result = RunPage(*page, [&] {
        SetForegroundWindow(page->hwnd());
        PumpPending();
        // Alt+Space opens the system menu; Up wraps to its last item.
        testsupport::TypeKey(VK_SPACE, {VK_MENU});
        testsupport::TypeKey(VK_UP);
        testsupport::TypeKey(VK_RETURN);
        EXPECT_TRUE(WaitFor([&] { return !boxes.empty(); }, "a message box"));
        PumpUntilIdle();
        page->EndDialog(IDOK + 100);
    });
    EXPECT_EQ(result, IDOK + 100);
    ASSERT_EQ(boxes.size(), 1u);
    const std::wstring said = L"无法在此系统上打开 Windows 的“默认应用”页面。\r\n\r\n";
    EXPECT_EQ(boxes[0].text.substr(0, said.size()), said) << ToUtf8(boxes[0].text);
    EXPECT_GT(boxes[0].text.size(), said.size()) << "the system's reason follows";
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

        // Resting the mouse on the cell shows it.
        page->m_list.Send(LVM_ENSUREVISIBLE, kAvi, FALSE);
        HWND tip = RestOn(*page, kAvi, 1);
        if (tip) {
            EXPECT_EQ(TipText(tip, *page), associated);
        }
        page->EndDialog(IDCANCEL);
    });
}

// The user's own choice in Windows names another program: that program opens
// the format now, and the player only once it is chosen in Default apps.
TEST_F(PageShell, HoverTextNamesTheUsersChoiceAsWhatOpensTheFormat)
{
    dist.AddPlayer();
    auto page = MakePage();
    RunPage(*page, [&] {
        page->m_list.SetCheckbox(kAvi, 0, 1);
        Press(*page, kIdAssociate);
        WriteText(HKEY_CLASSES_ROOT, L"brellintest.films\\shell\\open\\command", L"",
                  L"\"C:\\Films\\films.exe\" \"%1\"");
        WriteText(HKEY_CURRENT_USER, ExplorerKeyOf(L"avi") + L"\\UserChoice", L"ProgId", L"brellintest.films");
        const std::wstring text = page->HoverText(kAvi);
        const std::wstring first = text.substr(0, text.find(L"\r\n"));
        EXPECT_EQ(first.rfind(L"资源管理器现在用 ", 0), 0u) << ToUtf8(text);
        EXPECT_NE(first.find(L" 打开 .avi 文件（brellintest.films）"), std::wstring::npos) << ToUtf8(text);
        EXPECT_EQ(first.find(L"mplayer"), std::wstring::npos) << ToUtf8(text);
        EXPECT_EQ(text.substr(first.size()),
                  L"\r\n这是您在 Windows 中的选择；在“默认应用”中选择 MPlayer 后即由 MPlayer 打开。")
            << ToUtf8(text);
        page->EndDialog(IDCANCEL);
    });
}

// In user scope the keys are under HKCU\Software\Classes, which Wine does not
// show in HKEY_CLASSES_ROOT: the text still names the player, and so does the tip.
TEST_F(PageShell, HoverTextNamesAPerUserAssociation)
{
    dist.AddPlayer();
    dist.WriteSettings("assos_scope=user\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        const int mp3 = RowOf(*page, L"mp3");
        page->m_list.SetCheckbox(mp3, 0, 1);
        Press(*page, kIdAssociate);
        ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Classes\\mplayer.mp3"));
        ASSERT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.mp3"));
        const std::wstring text = page->HoverText(mp3);
        EXPECT_EQ(text, L"资源管理器现在用 MPlayer 打开 .mp3 文件（mplayer.mp3）") << ToUtf8(text);
        page->m_list.Send(LVM_ENSUREVISIBLE, mp3, FALSE);
        HWND tip = RestOn(*page, mp3, 2);
        if (tip) {
            EXPECT_EQ(TipText(tip, *page), text);
        }
        page->EndDialog(IDCANCEL);
    });
}

// A user row typed with a dot (".brtv1" in pz.ini) is the format brtv1, as
// everywhere else: its tip (and its description for screen readers) says
// what opens brtv1.
TEST_F(PageShell, HoverTextOfAUserRowTypedWithADotIsThatOfTheFormat)
{
    dist.AddPlayer();
    dist.WriteSettings("assos_video=.brtv1=dotted clips\n");
    WriteText(HKEY_CLASSES_ROOT, L".brtv1", L"", L"brellintest.clips");
    WriteText(HKEY_CLASSES_ROOT, L"brellintest.clips\\shell\\open\\command", L"", L"\"C:\\Clips\\clips.exe\" \"%1\"");
    auto page = MakePage();
    RunPage(*page, [&] {
        const int row = page->m_list.GetItemCount() - 1;
        ASSERT_EQ(page->m_list.GetItemText(row, 1), L".brtv1");
        const std::wstring text = page->HoverText(row);
        EXPECT_NE(text.find(L"clips 打开 .brtv1 文件（brellintest.clips）"), std::wstring::npos) << ToUtf8(text);
        page->EndDialog(IDCANCEL);
    });
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"brellintest.clips");
}

// End, Home and Page Down scroll other rows under the resting mouse: the tip
// does not go on naming the format that was there.
TEST_F(PageShell, TheTipDoesNotOutliveAScrollByTheKeyboard)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        ASSERT_NO_FATAL_FAILURE(FocusTheList(*page));
        for (const UINT key : {VK_END, VK_HOME, VK_NEXT}) {
            const int top = static_cast<int>(list.Send(LVM_GETTOPINDEX));
            if (key == VK_NEXT) // from the page's last row Page Down scrolls
                list.SetCurSel(top + static_cast<int>(list.Send(LVM_GETCOUNTPERPAGE)) - 1, FALSE);
            HWND tip = RestOn(*page, top + 3, 1);
            ASSERT_NE(tip, nullptr) << key;
            ASSERT_EQ(TipText(tip, *page), page->HoverText(top + 3)) << key;
            testsupport::TypeKey(key);
            ASSERT_TRUE(WaitFor([&] { return list.Send(LVM_GETTOPINDEX) != top; }, "the list to scroll")) << key;
            PumpUntilIdle();
            POINT at{};
            GetCursorPos(&at);
            ScreenToClient(list.hwnd(), &at);
            LVHITTESTINFO hit{};
            hit.pt = at;
            list.Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (HWND shown = VisibleTip()) {
                EXPECT_EQ(TipText(shown, *page), page->HoverText(hit.iItem)) << "key " << key << ", row " << hit.iItem;
            }
        }
        page->EndDialog(IDCANCEL);
    });
}

// A scroll before the hover delay is over cancels the tip that was waiting:
// none shows later naming the format that was under the mouse.
TEST_F(PageShell, AScrollCancelsATipThatIsStillWaiting)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        ASSERT_NO_FATAL_FAILURE(FocusTheList(*page));
        const struct {
            const char* what;
            std::function<void()> scroll;
        } scrolls[] = {
            {"End", [] { testsupport::TypeKey(VK_END); }},
            {"the wheel", [] { testsupport::Wheel(-2); }},
        };
        for (const auto& s : scrolls) {
            list.Send(LVM_ENSUREVISIBLE, 0, FALSE);
            PumpUntilIdle();
            const int top = static_cast<int>(list.Send(LVM_GETTOPINDEX));
            RECT cell{};
            list.GetSubItemRect(top + 3, 1, LVIR_BOUNDS, cell);
            const POINT pt = testsupport::ScreenPoint(list.hwnd(), {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
            testsupport::MouseMove({pt.x - 3, pt.y});
            testsupport::MouseMove(pt); // the tip now waits for the hover delay
            ASSERT_EQ(VisibleTip(), nullptr) << s.what << ": the tip showed before the delay";
            s.scroll();
            ASSERT_TRUE(WaitFor([&] { return list.Send(LVM_GETTOPINDEX) != top; }, "the list to scroll")) << s.what;
            // Well past the delay (half a second; the fault showed after two), the mouse still where it was.
            const DWORD until = GetTickCount() + 3000;
            while (static_cast<LONG>(until - GetTickCount()) > 0) {
                PumpUntilIdle();
                Sleep(20);
                if (HWND shown = VisibleTip()) {
                    // The keyboard's tip may show, for the focused row; the
                    // mouse's only for the row now under it.
                    LVHITTESTINFO hit{};
                    hit.pt = pt;
                    ScreenToClient(list.hwnd(), &hit.pt);
                    list.Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
                    const std::wstring mouseText = TipText(shown, *page);
                    EXPECT_TRUE(mouseText.empty() || mouseText == page->HoverText(hit.iItem))
                        << s.what << ": " << ToUtf8(mouseText);
                    break;
                }
            }
        }
        page->EndDialog(IDCANCEL);
    });
}

// The row reached by the keyboard gets the tip a resting mouse would get,
// after the same delay, below its extension and within the list; a key
// moves it on, the mouse moving ends it.
TEST_F(PageShell, TheFocusedRowReachedByTheKeyboardShowsItsTip)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        testsupport::MouseMove(testsupport::CenterOf(GetDlgItem(page->hwnd(), kIdAssociate)));
        ASSERT_NO_FATAL_FAILURE(FocusTheList(*page, kAvi - 1));
        const auto focused = [&] {
            return static_cast<int>(list.Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        };
        for (const UINT key : {VK_DOWN, VK_DOWN, VK_END}) {
            testsupport::TypeKey(key);
            PumpUntilIdle();
            HWND tip = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (tip = VisibleTip()) != nullptr; }, "the keyboard's tip")) << key;
            const int row = focused();
            EXPECT_EQ(TipText(tip, *page, 2), page->HoverText(row)) << "key " << key << ", row " << row;
            RECT shown{}, cell{}, within{};
            GetWindowRect(tip, &shown);
            list.GetSubItemRect(row, 1, LVIR_BOUNDS, cell);
            MapWindowPoints(list.hwnd(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
            GetWindowRect(list.hwnd(), &within);
            EXPECT_TRUE(shown.top >= cell.bottom || shown.bottom <= cell.top)
                << "key " << key << ": over its row, tip " << shown.top << "-" << shown.bottom << ", row " << cell.top
                << "-" << cell.bottom;
            EXPECT_LE(shown.bottom, within.bottom) << key;
        }
        testsupport::MouseMove(testsupport::CenterOf(GetDlgItem(page->hwnd(), kIdAll)));
        EXPECT_TRUE(WaitFor([] { return VisibleTip() == nullptr; }, "the keyboard's tip to go"));
        page->EndDialog(IDCANCEL);
    });
}

// The tip of a low row stays within the list instead of covering the buttons
// below it.
TEST_F(PageShell, TheTipOfALowRowStaysWithinTheList)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        const int lowest = static_cast<int>(list.Send(LVM_GETTOPINDEX) + list.Send(LVM_GETCOUNTPERPAGE)) - 1;
        for (const int column : {1, 2}) {
            HWND tip = RestOn(*page, lowest, column);
            ASSERT_NE(tip, nullptr) << column;
            RECT shown{}, within{};
            GetWindowRect(tip, &shown);
            GetWindowRect(list.hwnd(), &within);
            EXPECT_GE(shown.top, within.top) << column;
            EXPECT_LE(shown.bottom, within.bottom) << column;
            for (int id : {kIdAdd, kIdDelete, kIdAll, kIdNone, kIdVideo, kIdAssociate, kIdIconSet}) {
                RECT button{}, both{};
                GetWindowRect(GetDlgItem(page->hwnd(), id), &button);
                EXPECT_FALSE(IntersectRect(&both, &shown, &button)) << "control " << id << ", column " << column;
            }
            testsupport::MouseMove(testsupport::CenterOf(GetDlgItem(page->hwnd(), kIdAssociate)));
            EXPECT_TRUE(WaitFor([] { return VisibleTip() == nullptr; }, "the tip to go"));
        }
        page->EndDialog(IDCANCEL);
    });
}

} // namespace
