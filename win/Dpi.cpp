#include "win/Dpi.h"

#include "win/Handles.h"
#include "win/SystemServices.h"

namespace win {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

template <typename Fn>
Fn User32Function(const char* name)
{
    // user32 is loaded in every GUI process; these come with Windows 10.
    return FunctionOf<Fn>(GetModuleHandleW(L"user32.dll"), name);
}

UINT ScreenDpi()
{
    WindowDC dc(nullptr);
    const int dpi = GetDeviceCaps(dc.get(), LOGPIXELSY);
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

} // namespace

UINT DpiOf(HWND hwnd)
{
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (hwnd && getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(hwnd))
            return dpi;
    }
    return ScreenDpi();
}

int SystemMetric(int index, UINT dpi)
{
    static const auto forDpi = User32Function<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    if (forDpi)
        return forDpi(index, dpi);
    // One scale for the whole screen: the metrics are already at it.
    const UINT screen = ScreenDpi();
    const int metric = GetSystemMetrics(index);
    return dpi == screen ? metric : MulDiv(metric, static_cast<int>(dpi), static_cast<int>(screen));
}

} // namespace win
