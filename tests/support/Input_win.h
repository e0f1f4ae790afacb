#pragma once
// Real input for GUI tests: SendInput goes through the system's queues to
// whichever window is under the pointer or has the focus, as the user's does.
// The Send* functions only queue; the others also pump until the input and
// all it caused are handled (PumpUntilIdle).
#include <windows.h>

#include <initializer_list>

namespace testsupport {

// Presses and releases vk with the given modifier keys held (VK_SHIFT, ...),
// through SendInput; nothing is pumped.
void TypeKey(UINT vk, std::initializer_list<UINT> modifiers = {});
// Types the characters of text (letters, digits and '.').
void TypeText(const wchar_t* text);
// A key press and release as the keyboard would queue them for target.
void PostKey(HWND target, UINT vk);

// Screen points of a client point and of the client area's centre.
POINT ScreenPoint(HWND hwnd, POINT client);
POINT CenterOf(HWND hwnd);

// The pointer to a screen point; a press or release of the left button where it is.
void SendMouseMove(POINT screen);
void SendMouseDown();
void SendMouseUp();
// A press and release at a screen point in one go (a control that tracks the
// press in a loop of its own finds the release already queued). Never taken
// for the second half of a double click, however soon it follows the last.
void SendClick(POINT screen, bool right = false);

// The same, pumped until handled.
void MouseMove(POINT screen);
void MouseDown();
void MouseUp();
void Click(POINT screen, bool right = false);
// Two presses at one point, the second a double click.
void DoubleClick(POINT screen);
// The wheel turned by notches (negative: towards the user) where the pointer is, pumped until handled.
void Wheel(int notches);

} // namespace testsupport
