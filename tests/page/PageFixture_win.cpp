#include "PageFixture_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "assoc/Win32Registry.h"
#include "base/Platform.h"
#include "base/Strings.h"
#include "tests/tools/FakePlayerPath_win.h"
#include "win/Handles.h"

using namespace brellin;

namespace pagetest {
namespace {

constexpr wchar_t kBackupValue[] = L"mplayer backup";
constexpr UINT kScriptDelayMs = 50;
constexpr UINT kBoxPollMs = 50;
constexpr UINT kWatchdogMs = 120000;

void DeleteValue(HKEY root, const std::wstring& key, const std::wstring& name)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
        return;
    win::UniqueHKey owner(opened);
    RegDeleteValueW(opened, name.c_str());
}

// What an interrupted earlier run may have left: the previous handler still
// parked in the backup value.
void MendLeftovers(const std::wstring& extension)
{
    const std::wstring extKey = L"." + extension;
    if (const auto backup = ReadText(HKEY_CLASSES_ROOT, extKey, kBackupValue)) {
        WriteText(HKEY_CLASSES_ROOT, extKey, L"", *backup);
        DeleteValue(HKEY_CLASSES_ROOT, extKey, kBackupValue);
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"mplayer." + extension).c_str());
    DeleteValue(HKEY_CURRENT_USER, ExplorerKeyOf(extension) + L"\\OpenWithProgids", L"mplayer." + extension);
}

// The state of one RunPage: thread timers carry no context of their own.
struct RunState {
    CMAssosPage* page = nullptr;
    const std::function<void()>* script = nullptr;
    std::vector<SeenMessageBox>* boxes = nullptr;
};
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
    if (ClassOf(hwnd) != L"#32770" || GetWindow(hwnd, GW_OWNER) != g_run->page->hwnd() || !IsWindowVisible(hwnd))
        return TRUE;
    SeenMessageBox box;
    box.caption = TextOf(hwnd);
    EnumChildWindows(hwnd, FindMessageText, reinterpret_cast<LPARAM>(&box.text));
    g_run->boxes->push_back(box);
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

void CALLBACK OnScriptTimer(HWND, UINT, UINT_PTR id, DWORD)
{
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
    CloseMessageBoxes();
    g_run->page->EndDialog(kWatchdogResult);
}

} // namespace

// --- ScratchDistribution ----------------------------------------------------

ScratchDistribution::ScratchDistribution()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    m_dir = std::wstring(temp) + L"brellin page " + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter) + L"\\";
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
    std::filesystem::create_directories(m_dir);
}

ScratchDistribution::~ScratchDistribution()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

void ScratchDistribution::AddFile(const std::wstring& relative, const std::string& content)
{
    const std::filesystem::path path(m_dir + relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

void ScratchDistribution::AddPlayer()
{
    const std::wstring player = FakePlayerPath();
    ASSERT_TRUE(PathExists(player)) << ToUtf8(player);
    ASSERT_TRUE(CopyFileW(player.c_str(), (m_dir + L"mplayer.exe").c_str(), FALSE));
}

std::wstring ScratchDistribution::LastPlayerCommandLine() const
{
    std::ifstream in(std::filesystem::path(m_dir + L"fake_mplayer.log"), std::ios::binary);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return FromUtf8(last);
}

// --- Shell ---------------------------------------------------------------

ShellResult OpenThroughTheShell(const ScratchDistribution& dist, const std::wstring& extension)
{
    ShellResult result;
    wchar_t command[2048] = {};
    DWORD size = 2048;
    const std::wstring dotted = L"." + extension;
    if (AssocQueryStringW(0, ASSOCSTR_COMMAND, dotted.c_str(), L"open", command, &size) == S_OK)
        result.resolved = command;

    const std::wstring file = dist.dir() + L"a clip." + extension;
    std::ofstream(std::filesystem::path(file)) << "media";
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    EXPECT_TRUE(ShellExecuteExW(&info)) << "error " << GetLastError();
    win::UniqueKernelHandle process(info.hProcess);
    if (process) {
        EXPECT_EQ(WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
    }
    result.started = dist.LastPlayerCommandLine();
    return result;
}

// --- Registry ---------------------------------------------------------------

std::optional<std::wstring> ReadText(HKEY root, const std::wstring& key, const std::wstring& name)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    win::UniqueHKey owner(opened);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(opened, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(opened, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

void WriteText(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text)
{
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    win::UniqueHKey owner(created);
    RegSetValueExW(created, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

bool ValueExists(HKEY root, const std::wstring& key, const std::wstring& name)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return false;
    win::UniqueHKey owner(opened);
    return RegQueryValueExW(opened, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

AssociationKeysGuard::AssociationKeysGuard(std::vector<std::wstring> extensions)
{
    for (const std::wstring& extension : extensions) {
        MendLeftovers(extension);
        Saved saved;
        saved.extension = extension;
        saved.keyExisted = KeyExists(HKEY_CLASSES_ROOT, L"." + extension);
        saved.defaultValue = ReadText(HKEY_CLASSES_ROOT, L"." + extension);
        saved.backup = ReadText(HKEY_CLASSES_ROOT, L"." + extension, kBackupValue);
        saved.explorerKeyExisted = KeyExists(HKEY_CURRENT_USER, ExplorerKeyOf(extension));
        saved.userKeyExisted = KeyExists(HKEY_CURRENT_USER, L"Software\\Classes\\." + extension);
        m_saved.push_back(std::move(saved));
    }
    for (ApplicationKeys& keys : m_applicationKeys) {
        keys.playerKeyExisted = KeyExists(keys.software, L"Software\\MPlayer");
        keys.registeredAppExisted = ValueExists(keys.software, L"Software\\RegisteredApplications", L"MPlayer");
        keys.applicationKeyExisted = KeyExists(keys.classes, keys.classesPrefix + L"Applications\\mplayer.exe");
    }
}

AssociationKeysGuard::~AssociationKeysGuard()
{
    // The player as a registered application, when a test left formats associated.
    for (const ApplicationKeys& keys : m_applicationKeys) {
        if (!keys.playerKeyExisted)
            RegDeleteTreeW(keys.software, L"Software\\MPlayer");
        if (!keys.registeredAppExisted)
            DeleteValue(keys.software, L"Software\\RegisteredApplications", L"MPlayer");
        if (!keys.applicationKeyExisted)
            RegDeleteTreeW(keys.classes, (keys.classesPrefix + L"Applications\\mplayer.exe").c_str());
    }
    for (const Saved& saved : m_saved) {
        const std::wstring extKey = L"." + saved.extension;
        RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"mplayer." + saved.extension).c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Classes\\mplayer." + saved.extension).c_str());
        if (!saved.userKeyExisted)
            RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Classes\\." + saved.extension).c_str());
        if (!saved.keyExisted) {
            RegDeleteTreeW(HKEY_CLASSES_ROOT, extKey.c_str());
        } else {
            if (saved.defaultValue)
                WriteText(HKEY_CLASSES_ROOT, extKey, L"", *saved.defaultValue);
            else
                DeleteValue(HKEY_CLASSES_ROOT, extKey, L"");
            if (saved.backup)
                WriteText(HKEY_CLASSES_ROOT, extKey, kBackupValue, *saved.backup);
            else
                DeleteValue(HKEY_CLASSES_ROOT, extKey, kBackupValue);
        }
        if (!saved.explorerKeyExisted)
            RegDeleteTreeW(HKEY_CURRENT_USER, ExplorerKeyOf(saved.extension).c_str());
        else
            DeleteValue(HKEY_CURRENT_USER, ExplorerKeyOf(saved.extension) + L"\\OpenWithProgids",
                        L"mplayer." + saved.extension);
    }
}

// --- The page ---------------------------------------------------------------

std::vector<std::wstring> TestExtensions()
{
    CMAssosPage catalogue({}, Win32Registry(), L"C:\\unused\\");
    std::vector<std::wstring> extensions = catalogue.m_formats.Extensions;
    for (const wchar_t* own : {L"brtv1", L"brtv2", L"brta1", L"brta2", L"brta3", L"brtf1", L"brtd1", L"brtp1", L"brtv123",
                                 L"brtq1", L"brtq2", L"brtq3", L"brtq4", L"brtq5", L"brtq6"})
        extensions.push_back(own);
    return extensions;
}

void PageFixture::SetUp()
{
    static const bool platformReady = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        CMAssosPage::InitPlatform();
        return true;
    }();
    (void)platformReady;
    keys = std::make_unique<AssociationKeysGuard>(TestExtensions());
}

void PageFixture::TearDown()
{
    keys.reset();
}

std::unique_ptr<CMAssosPage> PageFixture::MakePage(const AppModules& modules)
{
    return std::make_unique<CMAssosPage>(modules, Win32Registry(), dist.dir());
}

INT_PTR PageFixture::RunPage(CMAssosPage& page, const std::function<void()>& script)
{
    RunState state{&page, &script, &boxes};
    g_run = &state;
    const UINT_PTR scriptTimer = SetTimer(nullptr, 0, kScriptDelayMs, OnScriptTimer);
    const UINT_PTR boxTimer = SetTimer(nullptr, 0, kBoxPollMs, OnBoxTimer);
    const UINT_PTR watchdog = SetTimer(nullptr, 0, kWatchdogMs, OnWatchdogTimer);
    const INT_PTR result = page.DoModal();
    KillTimer(nullptr, scriptTimer);
    KillTimer(nullptr, boxTimer);
    KillTimer(nullptr, watchdog);
    g_run = nullptr;
    PumpPending(); // timer messages already queued find no run any more
    return result;
}

void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (win::PreTranslateThroughParents(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= end)
            return done();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        PumpPending();
    }
    return true;
}

void ClickAt(HWND window, POINT client)
{
    POINT screen = client;
    ClientToScreen(window, &screen);
    // A second press near the last one and soon after it would be a double click.
    static POINT lastPoint{-100, -100};
    static ULONGLONG lastTime = 0;
    const ULONGLONG since = GetTickCount64() - lastTime;
    if (std::abs(screen.x - lastPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
        std::abs(screen.y - lastPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) && since <= GetDoubleClickTime())
        PumpUntil([] { return false; }, static_cast<DWORD>(GetDoubleClickTime() - since + 50));
    const int cx = GetSystemMetrics(SM_CXSCREEN) - 1;
    const int cy = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT input[3]{};
    for (INPUT& in : input) {
        in.type = INPUT_MOUSE;
        in.mi.dx = screen.x * 65535 / cx;
        in.mi.dy = screen.y * 65535 / cy;
    }
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(3, input, sizeof(INPUT));
    lastPoint = screen;
    lastTime = GetTickCount64();
    PumpUntil([] { return false; }, 100);
}

POINT CellCenter(brellin::CMAssosPage& page, int row, int column)
{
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

void PostKey(HWND target, UINT vk)
{
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    PostMessageW(target, WM_KEYDOWN, vk, 1 | (scan << 16));
    PostMessageW(target, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
}

void Press(CMAssosPage& page, int id)
{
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
