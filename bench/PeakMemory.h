#pragma once
// The process's peak resident memory as a benchmark counter. A process's peak
// only grows, so scripts/bench.sh runs each benchmark family in a process of
// its own to read it per family.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

inline void ReportPeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
}
