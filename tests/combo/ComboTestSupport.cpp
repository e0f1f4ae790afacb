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
        if (lp)
            Log().push_back(NotificationName(HIWORD(wp)));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(ParentFont());
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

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

void SendMouse(DWORD flags, POINT screen = {})
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        in.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    SendInput(1, &in, sizeof(in));
    Pump();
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
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        Dispatch(msg, nullptr, nullptr);
}

bool PumpUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 200 && !done(); ++i) {
        Pump();
        if (done())
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return done();
}

bool PressKey(HWND target, UINT vk, bool alt)
{
    const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    const LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16) | (alt ? (1 << 29) : 0);
    Pump();
    PostMessageW(target, down, vk, lp);
    PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, vk, lp | (1u << 30) | (1u << 31));
    const MSG watched{target, down, vk, lp, 0, {}};
    bool consumed = false;
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        Dispatch(msg, &consumed, &watched);
    return consumed;
}

void MouseMove(POINT screen) { SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen); }
void MouseDown() { SendMouse(MOUSEEVENTF_LEFTDOWN); }
void MouseUp() { SendMouse(MOUSEEVENTF_LEFTUP); }

void Click(POINT screen)
{
    MouseMove(screen);
    // Down and up together: a control that tracks the press in a loop of its
    // own (a scroll bar) finds the release already queued.
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    Pump();
}

POINT ScreenPoint(HWND hwnd, POINT client)
{
    ClientToScreen(hwnd, &client);
    return client;
}

POINT CenterOf(HWND hwnd)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    return ScreenPoint(hwnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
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
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetWindowDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

void SaveScreenshot(const RECT& rc, const std::wstring& name)
{
    // Wine copies window contents to the screen a little later, from its message loop.
    for (int i = 0; i < 15; ++i) {
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    SaveScreenPicture(rc, name + L".bmp");
}

} // namespace combotest
