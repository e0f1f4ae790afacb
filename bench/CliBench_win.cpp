// brellinc associate --all as a whole process against reg import of the same
// state, started in alternating rounds from a clean registry each time, and
// brellinc restore against reg import of the file that undoes it, each time
// from the registry that associate --all leaves:
//   cli_bench.exe <runs> <brellinc.exe> <file.reg> <undo.reg>
// The first file is what "brellinc export-reg <file> --all" writes, the second
// what "brellinc restore --dry-run" prints there after it. Besides these,
// it times "brellinc --help" (starting the process and reading nothing) and
// "brellinc associate --all --dry-run" (settings, probe and the walk on a copy
// of the keys, no writes), which show where the time goes. Prints
// "sample <name> <microseconds>" lines, then "median <name> <microseconds>".
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchClock_win.h"
#include "base/Strings.h"
#include "win/Handles.h"

namespace {

// Wall time from CreateProcess to the end of the process; -1 when it failed.
double TimeProcess(const std::wstring& commandLine)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    win::UniqueFile nul(
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = nul.get();
    si.hStdError = nul.get();
    PROCESS_INFORMATION pi{};
    std::wstring line = commandLine;
    const double start = benchclock::NowMicroseconds();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
        return -1;
    win::UniqueKernelHandle process(pi.hProcess);
    CloseHandle(pi.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    const double elapsed = benchclock::NowMicroseconds() - start;
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    return code == 0 ? elapsed : -1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 5)
        return 2;
    const int runs = _wtoi(argv[1]);
    const std::wstring tool = L"\"" + std::wstring(argv[2]) + L"\"";
    const std::wstring file = L"\"" + std::wstring(argv[3]) + L"\"";
    const std::wstring undo = L"\"" + std::wstring(argv[4]) + L"\"";
    const std::wstring clean = tool + L" restore --quiet";
    const std::wstring associated = tool + L" associate --all --quiet";
    struct Command {
        const char* name;
        std::wstring line;
        const std::wstring* from; // run before it, untimed
    };
    const Command commands[] = {
        {"brellinc-associate-all", tool + L" associate --all --quiet", &clean},
        {"reg-import", L"reg.exe import " + file, &clean},
        {"brellinc-help", tool + L" --help", nullptr},
        {"brellinc-dry-run", tool + L" associate --all --dry-run", &clean},
        {"brellinc-restore", tool + L" restore --quiet", &associated},
        {"reg-import-undo", L"reg.exe import " + undo, &associated},
    };
    std::map<std::string, std::vector<double>> samples;
    // One unmeasured round first: the first start of each program in a prefix is slow.
    for (int round = -1; round < runs; ++round) {
        for (size_t i = 0; i < std::size(commands); ++i) {
            // Alternate the order between rounds.
            const Command& c = commands[round % 2 == 0 ? i : std::size(commands) - 1 - i];
            if (c.from && TimeProcess(*c.from) < 0)
                return 1;
            const double t = TimeProcess(c.line);
            if (t < 0)
                return 1;
            if (round >= 0) {
                samples[c.name].push_back(t);
                benchclock::Report("sample", c.name, t);
            }
        }
    }
    TimeProcess(clean);
    for (auto& [name, values] : samples) {
        std::sort(values.begin(), values.end());
        benchclock::Report("median", name, values[values.size() / 2]);
    }
    return 0;
}
