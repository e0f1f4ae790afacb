#pragma once
// Small string helpers shared by the core. UTF-16 std::wstring inside.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace brellin {

// Only A-Z change; every other character, non-ASCII letters included, stays.
std::wstring LowerAscii(std::wstring_view s);

bool StartsWith(std::wstring_view s, std::wstring_view prefix);

// Converters for file names and test output; the program itself keeps UTF-16.
std::string ToUtf8(std::wstring_view s);
std::wstring FromUtf8(std::string_view s);

// The text with "%1" ... "%9" replaced by the arguments, in one pass (what an
// argument brings is not searched again); a number without an argument stays.
std::wstring FillIn(std::wstring_view text, std::initializer_list<std::wstring> args);

// The text in pieces of at most maxUnits UTF-16 units (maxUnits >= 2), a
// surrogate pair never cut in two: for writers that take a limited amount.
std::vector<std::wstring_view> PiecesOf(std::wstring_view text, size_t maxUnits);

} // namespace brellin
