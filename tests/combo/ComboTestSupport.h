#pragma once
// Real windows for the combo tests: a parent that records the notifications
// it gets, a message loop that pre-translates like the dialog's, and mouse and
// keyboard input that goes through the system's queues.
#include <windows.h>

#include "tests/support/Input_win.h"
#include "tests/support/Wait_win.h"

#include <functional>
#include <string>
#include <vector>

namespace combotest {

// Everything observed, in order: "SELENDOK", "CLOSEUP", ... and the hooks' names.
std::vector<std::string>& Log();
std::string NotificationName(WORD code);

// A top-level window at rc (screen) with a font, recording WM_COMMAND notifications.
HWND CreateParent(const RECT& rc);
HFONT ParentFont();

// Runs the queue through PreTranslateThroughParents (testsupport::PumpPending).
void Pump();
using testsupport::WaitFor;

// A key as the keyboard would deliver it to the focus window: pre-translated,
// and translated into characters when nobody consumed it. Returns whether the
// pre-translation consumed the key-down.
bool PressKey(HWND target, UINT vk, bool alt = false);

// Mouse input through SendInput (screen co-ordinates), with what is queued
// then dispatched; timers are left to the test.
void MouseMove(POINT screen);
void MouseDown();
void MouseUp();
void Click(POINT screen);
using testsupport::CenterOf;
using testsupport::ScreenPoint;

COLORREF PixelAt(HWND hwnd, int x, int y);            // client co-ordinates, after UpdateWindow
COLORREF WindowPixelAt(HWND hwnd, int x, int y);      // window co-ordinates (frame included)
// Saves the screen area rc to a .bmp in the working directory (kept out of git).
void SaveScreenshot(const RECT& rc, const std::wstring& name);

} // namespace combotest
