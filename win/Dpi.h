#pragma once
// The display scale of a window, on every Windows from 7 on. Per-monitor
// answers come from user32's newer functions where the system has them
// (looked up at run time); older systems have one scale for the whole screen.
//   const UINT dpi = win::DpiOf(hwnd);
//   const int side = win::Scale(13, dpi);            // 13 px at 96 DPI
//   const int bar = win::SystemMetric(SM_CXVSCROLL, dpi);
#include <windows.h>

namespace win {

inline constexpr UINT kBaseDpi = 96;
// Sent from Windows 8.1 on; the headers declare it only for a newer target
// than the oldest Windows these programs run on.
inline constexpr UINT kDpiChangedMessage = 0x02E0;  // WM_DPICHANGED

// The DPI the window is drawn at (the screen's when hwnd is null).
UINT DpiOf(HWND hwnd);
// A size given for 96 DPI, at dpi.
inline int Scale(int size96, UINT dpi)
{
    return MulDiv(size96, static_cast<int>(dpi), static_cast<int>(kBaseDpi));
}
// GetSystemMetrics at dpi.
int SystemMetric(int index, UINT dpi);

} // namespace win
