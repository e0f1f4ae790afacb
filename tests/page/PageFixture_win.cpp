/*
 * Drives the real modal page from inside its own message loop and gives the tests their helpers
 * for clicking, reading and registry set-up. RunPage stores pointers to the page, the script and
 * the box list in g_run, starts three thread timers and enters DoModal. From there the timer
 * callbacks do the work: one runs the script once the page is visible, one records and closes
 * message boxes, and one ends a page that stays open too long. The script must end the page or
 * leave a message behind that does.
 */
#include "PageFixture_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <filesystem>
#include <fstream>

#include "assoc/Win32Registry.h"
#include "tests/support/Shell_win.h"
#include "win/Handles.h"

using namespace brellin;

namespace pagetest {
namespace {

constexpr UINT kWatchdogMs = 120000;

// The state of one RunPage: thread timers carry no context of their own.
struct RunState {
    // All three point at objects owned by the caller of RunPage or by the fixture, and are valid
    // only until RunPage returns.
    CMAssosPage* page = nullptr;
    const std::function<void()>* script = nullptr;
    std::vector<SeenMessageBox>* boxes = nullptr;
};
// Null whenever no page is running, which the callbacks test for. There is one slot, so runs
// cannot be nested.
RunState* g_run = nullptr;

std::wstring TextOf(HWND hwnd)
{
    wchar_t text[1024] = {};
    GetWindowTextW(hwnd, text, 1024);
    return text;
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

BOOL CALLBACK FindMessageText(HWND child, LPARAM out)
{
    // A message box's icon is a Static too, but without text, so the first one with text is the
    // message.
    if (ClassOf(child) == L"Static" && !TextOf(child).empty()) {
        *reinterpret_cast<std::wstring*>(out) = TextOf(child);
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CloseOwnedBox(HWND hwnd, LPARAM)
{
    if (!g_run || !g_run->page->hwnd() || hwnd == g_run->page->hwnd())
        return TRUE;
    // A box that is not visible yet is left for the next tick of the timer.
    if (ClassOf(hwnd) != L"#32770" || GetWindow(hwnd, GW_OWNER) != g_run->page->hwnd() || !IsWindowVisible(hwnd))
        return TRUE;
    SeenMessageBox box;
    box.caption = TextOf(hwnd);
    EnumChildWindows(hwnd, FindMessageText, reinterpret_cast<LPARAM>(&box.text));
    g_run->boxes->push_back(box);
    // Both texts have been copied by now, because this message makes the box close and takes its
    // windows with it.
    SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CloseMessageBoxes()
{
    EnumThreadWindows(GetCurrentThreadId(), CloseOwnedBox, 0);
}

void CALLBACK OnBoxTimer(HWND, UINT, UINT_PTR, DWORD)
{
    CloseMessageBoxes();
}

// Runs the script once the page shows; a timer only comes when nothing else
// is waiting, so the page's start-up and first paint are done.
void CALLBACK OnScriptTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer is left running here, so the check repeats until the page is visible.
    if (g_run && !(g_run->page->hwnd() && IsWindowVisible(g_run->page->hwnd())))
        return;
    // Stopped before the script starts: scripts pump messages themselves, and a further tick would
    // run the script again inside itself.
    KillTimer(nullptr, id);
    if (!g_run)
        return;
    (*g_run->script)();
    // An assertion that stopped the script early would leave the page open.
    if (::testing::Test::HasFatalFailure())
        g_run->page->EndDialog(kWatchdogResult);
}

void CALLBACK OnWatchdogTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (!g_run)
        return;
    ADD_FAILURE() << "the page was still open after " << kWatchdogMs / 1000 << " s";
    // An open box runs a modal loop on top of the page's own, so it has to go before the page can
    // end.
    CloseMessageBoxes();
    g_run->page->EndDialog(kWatchdogResult);
}

} // namespace

// --- Shell ---------------------------------------------------------------

ShellResult OpenThroughTheShell(const ScratchDistribution& dist, const std::wstring& extension)
{
    ShellResult result;
    wchar_t command[2048] = {};
    DWORD size = 2048;
    const std::wstring dotted = L"." + extension;
    // The size counts characters, not bytes. On failure resolved stays empty.
    if (AssocQueryStringW(0, ASSOCSTR_COMMAND, dotted.c_str(), L"open", command, &size) == S_OK)
        result.resolved = command;

    testsupport::OpenClipWithTheShell(dist.dir(), extension, 60000);
    result.started = dist.LastPlayerCommandLine();
    return result;
}

// --- The page ---------------------------------------------------------------

std::vector<std::wstring> TestExtensions()
{
    // This page is never shown; it is built only to read the built-in extensions from its
    // catalogue.
    CMAssosPage catalogue({}, Win32Registry(), L"C:\\unused\\");
    std::vector<std::wstring> extensions = catalogue.Model().m_catalogue.m_formats.Extensions;
    for (const wchar_t* own : {L"brtv1", L"brtv2", L"brta1", L"brta2", L"brta3", L"brtf1", L"brtd1", L"brtp1", L"brtv123",
                                 L"brtq1", L"brtq2", L"brtq3", L"brtq4", L"brtq5", L"brtq6"})
        extensions.push_back(own);
    return extensions;
}

void PageFixture::SetUp()
{
    // A static initializer runs once per process, however many tests call SetUp.
    static const bool platformReady = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        CMAssosPage::InitPlatform();
        return true;
    }();
    (void)platformReady;
    if (m_registry == PageRegistry::Wine) {
        keys = std::make_unique<AssociationKeysGuard>(TestExtensions());
        return;
    }
    scratch = std::make_unique<ScratchRegistry>(ScratchRegistry::ClassesRoot::Machine);
    // Never let a test write into Wine's real classes.
    ASSERT_TRUE(scratch->Redirected()) << "the registry could not be redirected to a scratch key";
}

void PageFixture::TearDown()
{
    keys.reset();
    scratch.reset();
}

std::unique_ptr<CMAssosPage> PageFixture::MakePage(const AppModules& modules)
{
    return std::make_unique<CMAssosPage>(modules, Win32Registry(), dist.dir());
}

INT_PTR PageFixture::RunPage(CMAssosPage& page, const std::function<void()>& script)
{
    RunState state{&page, &script, &boxes};
    g_run = &state;
    // Timers without a window get their id from the system, and that returned id is what KillTimer
    // needs.
    const UINT_PTR scriptTimer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, OnScriptTimer);
    const UINT_PTR boxTimer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, OnBoxTimer);
    const UINT_PTR watchdog = SetTimer(nullptr, 0, kWatchdogMs, OnWatchdogTimer);
    const INT_PTR result = page.DoModal();
    KillTimer(nullptr, scriptTimer);
    KillTimer(nullptr, boxTimer);
    KillTimer(nullptr, watchdog);
    g_run = nullptr;
    PumpPending(); // timer messages already queued find no run any more
    return result;
}

void ClickAt(HWND window, POINT client)
{
    testsupport::Click(testsupport::ScreenPoint(window, client));
}

POINT CellCenter(brellin::CMAssosPage& page, int row, int column)
{
    // Scrolling comes before measuring, since it moves the cell.
    page.m_list.Send(LVM_ENSUREVISIBLE, row, FALSE);
    UpdateWindow(page.m_list.hwnd());
    RECT cell{};
    page.m_list.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
    return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
}

POINT ControlCenter(brellin::CMAssosPage& page, int id)
{
    HWND control = GetDlgItem(page.hwnd(), id);
    RECT rc{};
    GetClientRect(control, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void Press(CMAssosPage& page, int id)
{
    // The message is sent, not posted, so the button's command has been handled when this returns.
    SendMessageW(GetDlgItem(page.hwnd(), id), BM_CLICK, 0, 0);
}

COLORREF CellBackground(CMAssosPage& page, int row, int column)
{
    HWND list = page.m_list.hwnd();
    page.m_list.Send(LVM_ENSUREVISIBLE, row, FALSE);
    UpdateWindow(list);
    RECT cell{};
    page.m_list.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
    win::WindowDC dc(list);
    return GetPixel(dc.get(), cell.left + 3, (cell.top + cell.bottom) / 2);
}

bool IsChecked(CMAssosPage& page, int id)
{
    return IsDlgButtonChecked(page.hwnd(), id) == BST_CHECKED;
}

} // namespace pagetest
