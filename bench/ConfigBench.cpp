// Loading a "pz.ini" of many key lines. Every key is new, so each line pays
// the duplicate-key test in full; the cost per line must not grow with the
// file. A tenth of the lines repeat an earlier key, as a hand-edited file
// would, and there are sections and comments.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/PeakMemory.h"
#include "base/Strings.h"
#include "config/Config.h"

using namespace brellin;

namespace {

std::string SettingsText(int keyLines)
{
    std::string text = "# generated\n[option]\n";
    for (int i = 0; i < keyLines; ++i) {
        if (i % 1000 == 999)
            text += "[section" + std::to_string(i) + "]\n# a comment = not a key\n";
        const int key = i % 10 == 9 ? i / 2 : i; // one line in ten repeats an earlier key
        text += "Option_" + std::to_string(key) + " = Value " + std::to_string(i) + "  # note\r\n";
    }
    return text;
}

class SettingsFile {
public:
    explicit SettingsFile(int keyLines)
        : m_path(std::filesystem::temp_directory_path() / ("brellin-bench-" + std::to_string(keyLines) + ".ini"))
    {
        std::ofstream(m_path, std::ios::binary) << SettingsText(keyLines);
    }
    ~SettingsFile() { std::filesystem::remove(m_path); }
    std::wstring path() const { return FromUtf8(m_path.string()); }

private:
    std::filesystem::path m_path;
};

void LoadSettingsFile(benchmark::State& state)
{
    const int keyLines = static_cast<int>(state.range(0));
    const SettingsFile file(keyLines);
    for (auto _ : state) {
        CMConfig config;
        config.Load(file.path());
        benchmark::DoNotOptimize(config.Entries().data());
    }
    state.SetItemsProcessed(state.iterations() * keyLines);
    ReportPeakMemory(state);
}
BENCHMARK(LoadSettingsFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void LookUpEveryKey(benchmark::State& state)
{
    const int keyLines = static_cast<int>(state.range(0));
    CMConfig config;
    config.LoadBytes(SettingsText(keyLines));
    std::wstring value;
    for (auto _ : state)
        for (const SettingEntry& entry : config.Entries())
            benchmark::DoNotOptimize(config.GetValue(entry.key, value));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(config.Entries().size()));
    ReportPeakMemory(state);
}
BENCHMARK(LookUpEveryKey)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
