// The two combo families on their own: what one message, one paint of the
// face and one opening and closing of the drop-down cost, for the icon-set
// combo and the in-cell combo. Medians of <runs> rounds.
//   combo_bench.exe <runs>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchClock_win.h"
#include "iconset/AdvComboBoxMod.h"
#include "listctrl/AdvComboBox.h"

// The icon-set combo's id in the page (res/resource.h); any id would do.
constexpr int kIconSetComboId = 1151;

using benchclock::NowMicroseconds;
using benchclock::Report;

namespace {

// Empties the message queue without waiting for more to arrive.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Microseconds per step, the median of runs rounds of count steps.
double Median(int runs, int count, const std::function<void()>& step)
{
    std::vector<double> samples;
    for (int run = 0; run < runs; ++run) {
        const double start = NowMicroseconds();
        for (int i = 0; i < count; ++i)
            step();
        samples.push_back((NowMicroseconds() - start) / count);
        // Handles what the steps left in the queue after the sample is taken, so that it counts
        // neither in this round nor in the next.
        Pump();
    }
    std::sort(samples.begin(), samples.end());
    // With an even count this is the upper of the two middle samples: for 10 runs, index 5. It
    // needs runs to be at least 1, which wmain ensures.
    return samples[samples.size() / 2];
}

void Measure(const std::string& family, win::Window& combo, int runs)
{
    const HWND h = combo.hwnd();
    // The factor 1000 turns microseconds into nanoseconds.
    Report("ns", family + "-message", 1000 * Median(runs, 20000, [h] { SendMessageW(h, CB_GETCOUNT, 0, 0); }));
    Report("us", family + "-paint", Median(runs, 500, [h] {
               // Invalidating only marks the area; UpdateWindow has it painted at once. Without
               // it, the 500 requests would merge into a few paints.
               InvalidateRect(h, nullptr, FALSE);
               UpdateWindow(h);
           }));
    Report("us", family + "-open-close", Median(runs, 40, [h] {
               // Toggled twice, so that each step starts and ends with the list closed.
               SendMessageW(h, WM_ACB_TOGGLEDROPDOWN, 0, 0);
               SendMessageW(h, WM_ACB_TOGGLEDROPDOWN, 0, 0);
           }));
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(_wtoi(argv[1]), 1) : 10;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ComboBenchHost";
    RegisterClassW(&wc);
    // Visible, because a hidden host would leave its child combos nothing to paint.
    const HWND host = CreateWindowExW(0, wc.lpszClassName, L"combo bench", WS_POPUP | WS_VISIBLE, 40, 40, 400,
                                      300, nullptr, nullptr, wc.hInstance, nullptr);
    SendMessageW(host, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);

    CAdvComboBoxMod iconSet;
    iconSet.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 210, 31}, host, kIconSetComboId);
    CAdvComboBox inCell(host);
    inCell.CreateEx(0, CAdvComboBox::kClassName, L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                    RECT{10, 60, 210, 80}, host, 7);
    // Both combos get the same 30 texts, "micons0.dll" to "micons29.dll", so that their figures
    // can be compared.
    for (int i = 0; i < 30; ++i) {
        const std::wstring text = L"micons" + std::to_wstring(i) + L".dll";
        iconSet.AddString(text);
        inCell.AddString(text);
    }
    iconSet.SetCurSel(0);
    inCell.SetCurSel(0);
    // Clears the messages of creation and filling before the first measurement.
    Pump();

    Measure("iconset", iconSet, runs);
    Measure("incell", inCell, runs);
    // Destroys the child combos as well, while both C++ objects still exist.
    DestroyWindow(host);
    return 0;
}
