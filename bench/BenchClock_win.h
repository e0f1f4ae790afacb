#pragma once
// Wall-clock samples for the Windows benchmarks.
#include <windows.h>

#include <cstdio>
#include <string>

namespace benchclock {

inline double NowMicroseconds()
{
    static const double ticksPerMicrosecond = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1e6;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / ticksPerMicrosecond;
}

// One result line: "<kind> <name> <value>", read by scripts/bench.sh.
inline void Report(const char* kind, const std::string& name, double value)
{
    std::printf("%s %s %.1f\n", kind, name.c_str(), value);
    std::fflush(stdout);
}

} // namespace benchclock
