/*
 * Builds INPUT records for keys and the mouse and hands them to SendInput, or posts key messages
 * straight to one window. All presses of a mouse button take their time from StampFor and then
 * record their place and time in two globals, which the next press is judged by. The pumping
 * functions call their queueing counterparts and then PumpUntilIdle.
 */
#include "tests/support/Input_win.h"

#include <cstdlib>
#include <vector>

#include "tests/support/Wait_win.h"

namespace testsupport {
namespace {

INPUT KeyEvent(UINT vk, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = static_cast<WORD>(vk);
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// The last press: the system takes a press as a double click by the time
// stamps of the two presses, so the next one is stamped past that window
// instead of waiting it out.
POINT g_lastPress{-1000, -1000};
DWORD g_lastPressTime = 0;

bool NearLastPress(POINT screen)
{
    return std::abs(screen.x - g_lastPress.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
           std::abs(screen.y - g_lastPress.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

// With the last press at 1000 and a double-click time of 500, a nearby press at 1200 is stamped
// 1501, one at 1600 keeps 1600, and a wanted double click gets 1001.
DWORD StampFor(POINT screen, bool doubleClick)
{
    if (doubleClick)
        return g_lastPressTime + 1;
    const DWORD now = GetTickCount();
    const DWORD clear = g_lastPressTime + GetDoubleClickTime() + 1;
    // The signed difference keeps the comparison right when the tick count wraps past zero.
    if (NearLastPress(screen) && static_cast<LONG>(clear - now) > 0)
        return clear;
    return now;
}

INPUT MouseEvent(DWORD flags, POINT screen = {}, DWORD time = 0)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.time = time;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Absolute positions run from 0 to 65535 over the primary screen: at a width of 1920, x =
        // 1919 gives 65535.
        in.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    return in;
}

void Send(std::vector<INPUT> events)
{
    // One call for the whole batch keeps other input from slipping in between its events.
    SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
}

void SendPress(POINT screen, bool right, bool doubleClick)
{
    const DWORD time = StampFor(screen, doubleClick);
    const DWORD down = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    const DWORD up = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    Send({MouseEvent(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen), MouseEvent(down, {}, time),
          MouseEvent(up, {}, time)});
    g_lastPress = screen;
    g_lastPressTime = time;
}

} // namespace

void TypeKey(UINT vk, std::initializer_list<UINT> modifiers)
{
    std::vector<INPUT> events;
    for (UINT m : modifiers)
        events.push_back(KeyEvent(m, false));
    events.push_back(KeyEvent(vk, false));
    events.push_back(KeyEvent(vk, true));
    // Modifiers come up in reverse order, after the key, so they are held for the whole stroke.
    for (auto m = modifiers.end(); m != modifiers.begin();)
        events.push_back(KeyEvent(*--m, true));
    Send(std::move(events));
}

void TypeText(const wchar_t* text)
{
    for (; *text; ++text) {
        const SHORT vk = VkKeyScanW(*text);
        // Bit 0 of the high byte means that the character needs Shift on the current keyboard
        // layout.
        if (HIBYTE(vk) & 1)
            TypeKey(LOBYTE(vk), {VK_SHIFT});
        else
            TypeKey(LOBYTE(vk));
    }
}

void PostKey(HWND target, UINT vk)
{
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    PostMessageW(target, WM_KEYDOWN, vk, 1 | (scan << 16));
    // The top two bits mark a key that was down and is now released.
    PostMessageW(target, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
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

void SendMouseMove(POINT screen) { Send({MouseEvent(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen)}); }

void SendMouseDown()
{
    POINT at{};
    GetCursorPos(&at);
    const DWORD time = StampFor(at, false);
    Send({MouseEvent(MOUSEEVENTF_LEFTDOWN, {}, time)});
    g_lastPress = at;
    g_lastPressTime = time;
}

// Takes the stamp of the press, which may lie ahead of the clock, so that the release is not dated
// before it.
void SendMouseUp() { Send({MouseEvent(MOUSEEVENTF_LEFTUP, {}, g_lastPressTime)}); }

void SendClick(POINT screen, bool right) { SendPress(screen, right, false); }

void Wheel(int notches)
{
    INPUT in = MouseEvent(MOUSEEVENTF_WHEEL);
    // One notch towards the user is -120, carried in the unsigned field with its bits unchanged.
    in.mi.mouseData = static_cast<DWORD>(notches * WHEEL_DELTA);
    Send({in});
    PumpUntilIdle();
}

void MouseMove(POINT screen)
{
    SendMouseMove(screen);
    PumpUntilIdle();
}

void MouseDown()
{
    SendMouseDown();
    PumpUntilIdle();
}

void MouseUp()
{
    SendMouseUp();
    PumpUntilIdle();
}

void Click(POINT screen, bool right)
{
    SendClick(screen, right);
    PumpUntilIdle();
}

void DoubleClick(POINT screen)
{
    // The first press is stamped clear of any earlier one, so only the second completes a double
    // click.
    Click(screen);
    SendPress(screen, false, true);
    PumpUntilIdle();
}

} // namespace testsupport
