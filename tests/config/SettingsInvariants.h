#pragma once
// What every load of the settings reader must give, whatever the bytes: shared
// by the corpus test (GoogleTest) and the fuzz target (libFuzzer), so it
// reports problems as text instead of asserting.
//   CMConfig config;  config.LoadBytes(bytes);
//   for (const std::string& problem : SettingsProblems(bytes, config)) ...
#include <string>
#include <string_view>
#include <vector>

#include "config/Config.h"

namespace brellin::test {

// A plain second reading of the same bytes: every key/value line in file
// order, then the first place and the last value of each key.
std::vector<SettingEntry> ModelSettings(std::string_view bytes);

// Empty when `loaded` (LoadBytes of `bytes` into an empty object) holds:
// non-empty keys and values without upper-case ASCII letters or blanks at
// either end, no "=" in keys, no "#" in values, no line feed, unique keys,
// GetValue finding each entry under its key and its upper-case form, and the
// entries of ModelSettings in the same order.
std::vector<std::string> SettingsProblems(std::string_view bytes, const CMConfig& loaded);

} // namespace brellin::test
