// From process start to the page on screen with its rows filled: the tool
// against an empty dialog of the same size, one that loads the common controls
// first, and one that also does the tool's start-up registry reads (recorded
// from the probe, replayed raw), in turn, in the same registry states. Also
// the processes' peak memory.
//   startup_bench.exe <runs> <folder of brellin.exe> <bench_baseline.exe> <work folder>
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assoc/AssociateRows.h"
#include "assoc/Win32Registry.h"
#include "base/Platform.h"
#include "bench/BenchClock_win.h"
#include "bench/RegistryTrace.h"
#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"
#include "session/Probe.h"
#include "win/Handles.h"

using namespace brellin;
namespace fs = std::filesystem;
using benchclock::NowMicroseconds;
using benchclock::Report;

namespace {

// The control id of the list in the page of brellin.exe. If the two differ, ListRows finds no list
// and the wait for the expected rows cannot end early.
constexpr int kListId = 1006;

// One start of one program. The peak stays 0 when the process's memory cannot be read.
struct Started {
    double microseconds = 0;
    double peakKib = 0;
};

// Handed to FindVisibleTop through the LPARAM of EnumWindows: the process to look for goes in, its
// window comes out.
struct Search {
    DWORD pid;
    HWND found = nullptr;
};

// Takes the first visible window of the process that has no owner, so an owned popup is not
// mistaken for the page. Returning FALSE ends the enumeration at that window.
BOOL CALLBACK FindVisibleTop(HWND hwnd, LPARAM lp)
{
    auto* search = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == search->pid && IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Gives -1 both when the list does not exist yet and when the page does not answer within a
// second. No expected row count equals -1, so StartAndClose simply polls again. The timeout keeps
// a page that is busy filling its rows from blocking the benchmark.
int ListRows(HWND page)
{
    const HWND list = GetDlgItem(page, kListId);
    DWORD_PTR rows = 0;
    if (!list || !SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 1000, &rows))
        return -1;
    return static_cast<int>(rows);
}

// Starts the command line and waits until its window is visible (and, with
// expectedRows >= 0, its list holds that many rows); then closes it.
Started StartAndClose(const std::wstring& commandLine, const fs::path& folder, int expectedRows)
{
    // CreateProcessW may write into its command line, so it gets a copy of its own.
    std::wstring line = commandLine;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const double start = NowMicroseconds();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.wstring().c_str(), &si, &pi)) {
        std::fprintf(stderr, "cannot start %ls\n", commandLine.c_str());
        std::exit(1);
    }
    win::UniqueKernelHandle process(pi.hProcess), thread(pi.hThread);
    Search search{pi.dwProcessId};
    Started result;
    // Polls with a pause of 1 ms for at most 60 seconds (60e6 microseconds), so a time is only as
    // fine as the sleep and the enumeration allow.
    for (const double deadline = start + 60e6; NowMicroseconds() < deadline; Sleep(1)) {
        // FindVisibleTop writes only on a match; without the reset, a window that has since gone
        // would still count as found.
        search.found = nullptr;
        EnumWindows(FindVisibleTop, reinterpret_cast<LPARAM>(&search));
        if (search.found && (expectedRows < 0 || ListRows(search.found) == expectedRows))
            break;
    }
    result.microseconds = NowMicroseconds() - start;
    if (!search.found) {
        std::fprintf(stderr, "no window from %ls\n", commandLine.c_str());
        std::exit(1);
    }
    // Read while the process is still running and before it is asked to close, so the peak covers
    // the start-up and not the shutdown. The size comes in bytes and is reported in KiB.
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process.get(), &memory, sizeof memory))
        result.peakKib = static_cast<double>(memory.PeakWorkingSetSize) / 1024;
    PostMessageW(search.found, WM_CLOSE, 0, 0);
    // Waiting for the exit keeps one program's shutdown out of the next one's time; a process that
    // has not ended after ten seconds is terminated.
    if (WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.get(), 1);
    return result;
}

std::wstring Quoted(const fs::path& p)
{
    return L"\"" + p.wstring() + L"\"";
}

// wmain fills the first five members by position, so their order must match its initializer; the
// catalogue comes from its default.
struct Bench {
    int runs;
    fs::path dist;     // brellin.exe and its language libraries
    fs::path baseline; // bench_baseline.exe
    fs::path baselineControls; // bench_baseline_controls.exe, beside it
    fs::path work;
    Catalogue catalogue = BuildCatalogue(BuiltinTextSource());

    // The probe's reads in the current registry state, as the baseline replays them.
    fs::path RecordProbe(const std::string& state)
    {
        // The probe runs against the real registry through the recorder, so the trace holds the
        // calls that the present state leads to. It must therefore be recorded anew for each
        // state.
        RecordingStore recorder(Win32Registry());
        recorder.StartPhase("probe");
        IconLibraryDetection detection;
        for (const std::wstring& extension : catalogue.m_formats.Extensions)
            ProbeAssociation(recorder, extension, detection);
        const fs::path trace = work / ("probe-" + state + ".txt");
        // Binary mode keeps the line ends as a bare "\n". The temporary stream closes at the end
        // of this statement, so the file is complete before a baseline opens it.
        std::ofstream(trace, std::ios::binary) << recorder.Trace();
        Report("calls", "probe_" + state, recorder.CallsRecorded());
        return trace;
    }

    // Times all programs in the registry state the caller has set up; the state only names the
    // trace file and the reports. Only brellin has to show the given number of rows; the dialogs
    // pass -1 and are done once visible.
    void Measure(const std::string& state, int rows, bool withProbeBaseline)
    {
        const fs::path probe = RecordProbe(state);
        struct Program {
            std::string name;
            std::wstring commandLine;
            int rows;
        };
        std::vector<Program> programs{
            {"brellin", Quoted(dist / "brellin.exe"), rows},
            {"dialog", Quoted(baseline) + L" dialog", -1},
            {"dialog_controls", Quoted(baselineControls) + L" dialog", -1},
        };
        // RecordProbe walks the catalogue's extensions alone, so its trace has no reads for user
        // formats; the user1000 state passes false.
        if (withProbeBaseline)
            programs.push_back({"dialog_probe", Quoted(baseline) + L" dialog " + Quoted(probe), -1});
        for (const Program& p : programs) // once each before timing: files cached, prefix warm
            StartAndClose(p.commandLine, dist, p.rows);
        // The programs take turns within each run, so a slow spell of the machine spreads over all
        // of them instead of hitting one.
        for (int i = 0; i < runs; ++i)
            for (const Program& p : programs) {
                const Started s = StartAndClose(p.commandLine, dist, p.rows);
                Report("sample", "startup_" + state + "_" + p.name + "_us", s.microseconds);
                Report("sample", "memory_" + state + "_" + p.name + "_kib", s.peakKib);
            }
    }

    // Ticks or unticks every built-in format and runs the Associate walk on the real registry,
    // with the copied program folder as the player's.
    void AssociateAll(bool ticked)
    {
        AssocSettings settings;
        // The file names below are appended directly, so the folder must end in a backslash.
        settings.m_programDir = dist.wstring() + L"\\";
        settings.m_mplayerPath = settings.m_programDir + L"mplayer.exe";
        settings.m_iconLibrary = settings.m_programDir + L"micons.dll";
        settings.m_mpcPath = settings.m_programDir + L"tools\\mplayerc.exe";
        settings.m_textUse = catalogue.m_texts.m_textUse;
        settings.m_textOpen = catalogue.m_texts.m_textOpen;
        settings.m_textPlay = catalogue.m_texts.m_textPlay;
        // One row per built-in format. The walk finds the format by the row's place and reads only
        // the tick, so the texts can stay empty.
        const std::vector<ListRowValues> rows(catalogue.m_builtinCount, ListRowValues{L"", L"", kFormatOther, ticked});
        AssociateRows(Win32Registry(), RealFileSystem(), settings, catalogue.m_formats, catalogue.m_texts,
                      catalogue.m_builtinCount, rows);
    }
};

// Writes the user formats as one comma-separated line; a count of 2 gives "assos_video=u0=User
// video 0,u1=User video 1".
void WriteUserFormats(const fs::path& pzIni, int count)
{
    std::ofstream out(pzIni, std::ios::binary);
    out << "[option]\nassos_video=";
    for (int i = 0; i < count; ++i)
        out << (i ? "," : "") << "u" << i << "=User video " << i;
    out << "\n";
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: startup_bench <runs> <folder of brellin.exe> <bench_baseline.exe> <work folder>\n");
        return 2;
    }
    const fs::path baseline = argv[3];
    Bench bench{_wtoi(argv[1]), fs::path(argv[4]) / "dist", baseline,
                baseline.parent_path() / "bench_baseline_controls.exe", argv[4]};
    fs::create_directories(bench.dist);
    // FALSE lets the copy replace files left in the work folder by an earlier run.
    for (const wchar_t* file : {L"brellin.exe", L"tavrin2.en.dll", L"tavrin2.tc.dll"})
        if (!CopyFileW((fs::path(argv[2]) / file).c_str(), (bench.dist / file).c_str(), FALSE)) {
            std::fprintf(stderr, "cannot copy %ls\n", file);
            return 1;
        }
    const int builtin = bench.catalogue.m_builtinCount;

    // The order of the states matters: "fresh" has to be measured before AssociateAll first
    // changes the registry, and each later state builds on the one before.
    bench.Measure("fresh", builtin, true);
    bench.AssociateAll(true);
    bench.Measure("associated", builtin, true);
    bench.AssociateAll(false);
    WriteUserFormats(bench.dist / "pz.ini", 1000);
    // The page must list the built-in rows and the 1000 from pz.ini, 1052 in all, before its time
    // is taken.
    bench.Measure("user1000", builtin + 1000, false);
    // Left in place, the file would add its formats to the "fresh" state of the next run in this
    // work folder.
    fs::remove(bench.dist / "pz.ini");
    return 0;
}
