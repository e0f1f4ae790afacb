#pragma once
// Key and value names as the registry compares them: without regard to case.
// Whether a name is one of the player's own ("mplayer.avi", "MPLAYER.AVI")
// must be decided the same way, or a key the registry sees as ours is missed.
#include <string>
#include <string_view>

namespace brellin {

// Unicode's simple upper case for the scripts that extension and key names use
// here (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic); the registry folds
// every other character too, but the tool never meets them.
wchar_t RegistryUpperCase(wchar_t c);
// A name as the registry compares it: every character upper-cased as above.
std::wstring RegistryFolded(std::wstring_view name);
bool SameRegistryName(std::wstring_view a, std::wstring_view b);
bool StartsWithRegistryName(std::wstring_view name, std::wstring_view prefix);

} // namespace brellin
