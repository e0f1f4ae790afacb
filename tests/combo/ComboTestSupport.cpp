/*
 * Opens a real parent window whose procedure appends the control notifications it gets to one
 * shared log, and drives the combo under test with mouse and keyboard input. The mouse helpers
 * send input and then pump, so queued messages have been dispatched when they return. PressKey
 * posts its messages and runs its own loop, because it must learn whether pre-translation consumed
 * the key-down. Nothing here clears the log, so a test clears it before the part it checks.
 */
#include "ComboTestSupport.h"

#include "tests/support/ScreenPicture_win.h"

#include "win/Window.h"

#include <filesystem>
#include <fstream>

namespace combotest {
namespace {
constexpr const wchar_t* kParentClass = L"ComboTestParent";

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_COMMAND:
        // Controls pass their window handle in lParam; menu and accelerator commands pass zero and
        // are not recorded.
        if (lp)
            Log().push_back(NotificationName(HIWORD(wp)));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(ParentFont());
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Copies the result out only for the watched message, matched by message, window and key, so other
// messages in the queue cannot overwrite it.
void Dispatch(MSG& msg, bool* consumedOut, const MSG* watched)
{
    const bool consumed = win::PreTranslateThroughParents(msg);
    if (watched && consumedOut && msg.message == watched->message && msg.hwnd == watched->hwnd &&
        msg.wParam == watched->wParam)
        *consumedOut = consumed;
    if (consumed)
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

} // namespace

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

std::string NotificationName(WORD code)
{
    switch (code) {
    case CBN_SELCHANGE: return "SELCHANGE";
    case CBN_SETFOCUS: return "SETFOCUS";
    case CBN_KILLFOCUS: return "KILLFOCUS";
    case CBN_DROPDOWN: return "DROPDOWN";
    case CBN_CLOSEUP: return "CLOSEUP";
    case CBN_SELENDOK: return "SELENDOK";
    case CBN_SELENDCANCEL: return "SELENDCANCEL";
    }
    // An unlisted code still shows in the log: CBN_DBLCLK, which is 2, becomes "code2".
    return "code" + std::to_string(code);
}

HFONT ParentFont()
{
    static HFONT font = [] {
        LOGFONTW lf{};
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        lstrcpyW(lf.lfFaceName, L"Tahoma");
        return CreateFontIndirectW(&lf);
    }();
    return font;
}

HWND CreateParent(const RECT& rc)
{
    // Registered once per process, since a second registration under the same name would fail.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kParentClass;
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    HWND hwnd = CreateWindowExW(0, kParentClass, L"combo test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rc.left,
                                rc.top, rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(hwnd);
    Pump();
    return hwnd;
}

void Pump()
{
    testsupport::PumpPending();
}

bool PressKey(HWND target, UINT vk, bool alt)
{
    const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    // Repeat count 1 in the low word, the scan code from bit 16, and bit 29 set while Alt is held.
    const LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16) | (alt ? (1 << 29) : 0);
    Pump();
    PostMessageW(target, down, vk, lp);
    // Bits 30 and 31 mark a key that was down and is now being released.
    PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, vk, lp | (1u << 30) | (1u << 31));
    const MSG watched{target, down, vk, lp, 0, {}};
    bool consumed = false;
    MSG msg;
    // The cap ends the loop even if handlers keep posting new messages.
    for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        Dispatch(msg, &consumed, &watched);
    return consumed;
}

void MouseMove(POINT screen)
{
    testsupport::SendMouseMove(screen);
    Pump();
}

void MouseDown()
{
    testsupport::SendMouseDown();
    Pump();
}

void MouseUp()
{
    testsupport::SendMouseUp();
    Pump();
}

void Click(POINT screen)
{
    MouseMove(screen);
    testsupport::SendClick(screen);
    Pump();
}

COLORREF PixelAt(HWND hwnd, int x, int y)
{
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

COLORREF WindowPixelAt(HWND hwnd, int x, int y)
{
    // RDW_FRAME repaints the non-client area too, which UpdateWindow alone would not force.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetWindowDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

void SaveScreenshot(const RECT& rc, const std::wstring& name)
{
    // Wine copies window contents to the screen when the thread goes idle.
    testsupport::PumpUntilIdle();
    SaveScreenPicture(rc, name + L".bmp");
}

} // namespace combotest
