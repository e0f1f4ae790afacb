#pragma once
// Settings files to throw at the reader: real-looking ones and hostile ones,
// made in code so that the megabyte-sized ones need not be kept in the
// repository. The corpus test replays them; scripts/fuzz.sh writes them out
// (settings_corpus_writer) as the fuzzer's seeds.
#include <string>
#include <vector>

namespace brellin::test {

struct SettingsSample {
    std::string name;  // a file name, e.g. "utf16.ini"
    std::string bytes; // the file's contents
};

std::vector<SettingsSample> SettingsSamples();

// Sizes of the largest samples, for the checks made on them.
inline constexpr size_t kLongLineBytes = 10 * 1024 * 1024;
inline constexpr int kDuplicateKeyLines = 100000;
inline constexpr int kDistinctKeys = 100000;

} // namespace brellin::test
