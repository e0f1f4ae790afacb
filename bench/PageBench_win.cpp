// The real page against Wine's registry: how often the list paints during
// start-up and the list commands, and how long the Associate command's
// registry walk takes with the shell refresh's registry calls (its
// broadcasts, bounded by their time-outs, apart). The walk's registry calls
// are written to a trace, and so are the calls the original design makes
// for the same rows (every operation opening and closing its key), which
// bench_baseline.exe replays with the raw Win32 calls. With user formats,
// pz.ini lists that many more video formats.
//   page_bench.exe <runs> <trace file> [user formats]
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "assoc/ShellRefresh.h"
#include "assoc/Win32Registry.h"
#include "bench/BenchClock_win.h"
#include "bench/OriginalDesign.h"
#include "bench/RegistryTrace.h"
#include "page/CMAssosPage_win.h"

using namespace brellin;
using benchclock::NowMicroseconds;
using benchclock::Report;

namespace {

int g_listPaints = 0;
WNDPROC g_listProc = nullptr;

// A plain procedure subclass: comctl32's would add a wineserver round trip to
// every message of the list under Wine, and the figures with it.
LRESULT CALLBACK CountPaints(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT)
        ++g_listPaints;
    return CallWindowProcW(g_listProc, hwnd, msg, wp, lp);
}

// Counts from the list's creation on, before the page fills it.
LRESULT CALLBACK WatchListCreation(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
        const HWND hwnd = reinterpret_cast<HWND>(wp);
        wchar_t className[64] = {};
        GetClassNameW(hwnd, className, 64);
        if (create->hMenu == reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdList)) &&
            std::wstring(className) == WC_LISTVIEWW)
            g_listProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountPaints)));
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// Runs what is queued, paints included, until nothing has come for a while.
void PumpUntilQuiet()
{
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_TIMEOUT)
            return;
    }
}

void Press(CMAssosPage& page, int id)
{
    SendMessageW(page.hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

int PaintsOf(CMAssosPage& page, int command)
{
    g_listPaints = 0;
    Press(page, command);
    PumpUntilQuiet();
    return g_listPaints;
}

// The refresh's registry calls without its broadcasts.
class QuietShell final : public ShellNotifier {
public:
    void BroadcastSettingChange(unsigned) override {}
    void NotifyAssociationsChanged() override {}
};

double TimedWalk(CMAssosPage& page, int command)
{
    Press(page, command);
    QuietShell shell;
    const double start = NowMicroseconds();
    page.WriteAssociations(&shell);
    return NowMicroseconds() - start;
}

struct Run {
    CMAssosPage* page;
    RecordingStore* recorder;
    int runs;
    int userFormats;
} g_run;

// Records one phase and reports its calls, per row too.
template <typename Work>
void Record(const char* phase, int rows, Work work)
{
    const int before = g_run.recorder->CallsRecorded();
    g_run.recorder->StartPhase(phase);
    work();
    const int calls = g_run.recorder->CallsRecorded() - before;
    Report("calls", phase, calls);
    Report("calls_per_row", phase, static_cast<double>(calls) / rows);
}

void CALLBACK Script(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    CMAssosPage& page = *g_run.page;
    PumpUntilQuiet();
    Report("paints", "startup", g_listPaints);
    Report("paints", "all", PaintsOf(page, kIdAll));
    Report("paints", "none", PaintsOf(page, kIdNone));
    Report("paints", "video", PaintsOf(page, kIdVideo));
    Report("rows", "list", page.m_list.GetItemCount());

    // Once round before recording, so that every walk after it starts from the
    // same registry (un-associating leaves the extension keys behind).
    TimedWalk(page, kIdAll);
    TimedWalk(page, kIdNone);
    const int rows = page.m_list.GetItemCount();
    Record("associate", rows, [&] { TimedWalk(page, kIdAll); });
    Record("unassociate", rows, [&] { TimedWalk(page, kIdNone); });
    if (g_run.userFormats == 0) {
        const AssocSettings settings = page.Model().CurrentAssocSettings();
        const Catalogue& catalogue = page.Model().m_catalogue;
        Record("associate_original", rows, [&] { OriginalDesignWalk(*g_run.recorder, catalogue, settings, true); });
        Record("unassociate_original", rows, [&] { OriginalDesignWalk(*g_run.recorder, catalogue, settings, false); });
    }
    g_run.recorder->StopRecording();
    Report("calls", "walk", g_run.recorder->CallsRecorded());

    for (int i = 0; i < g_run.runs; ++i) {
        Report("sample", "associate_us", TimedWalk(page, kIdAll));
        Report("sample", "unassociate_us", TimedWalk(page, kIdNone));
    }
    page.EndDialog(IDCANCEL);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: page_bench <runs> <trace file> [user formats]\n");
        return 2;
    }
    const int userFormats = argc == 4 ? _wtoi(argv[3]) : 0;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    CMAssosPage::InitPlatform();

    // A distribution of its own: the walk needs a player file to exist.
    const std::filesystem::path dist = std::filesystem::temp_directory_path() / "brellin-page-bench";
    std::filesystem::create_directories(dist);
    std::ofstream(dist / "mplayer.exe") << "stand-in";
    std::filesystem::remove(dist / "pz.ini");
    if (userFormats > 0) {
        std::ofstream pz(dist / "pz.ini", std::ios::binary);
        pz << "[option]\nassos_video=";
        for (int i = 0; i < userFormats; ++i)
            pz << (i ? "," : "") << "u" << i << "=User video " << i;
        pz << "\n";
    }

    RecordingStore recorder(Win32Registry());
    HHOOK hook = SetWindowsHookExW(WH_CBT, WatchListCreation, nullptr, GetCurrentThreadId());
    {
        CMAssosPage page({}, recorder, dist.wstring() + L"\\");
        g_run = {&page, &recorder, _wtoi(argv[1]), userFormats};
        SetTimer(nullptr, 0, 10, Script);
        page.DoModal();
    }
    UnhookWindowsHookEx(hook);
    std::ofstream(argv[2], std::ios::binary) << recorder.Trace();
    std::filesystem::remove_all(dist);
    return 0;
}
