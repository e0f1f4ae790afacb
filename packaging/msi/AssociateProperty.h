#pragma once
// The package's public property ASSOCIATE read into brellinc's selection,
// checked as brellinc checks its own arguments (against the catalogue and the
// user formats of the distribution's pz.ini), before anything is installed.
//   AssociateRequest r = ReadAssociateProperty(L"video, mp3", nullptr, texts);
//   r.arguments == {L"--video", L"mp3"}; r.error.empty()
#include <string>
#include <vector>

#include "base/TextSource.h"

namespace brellin {

struct AssociateRequest {
    bool none = false;                   // "none": installed without associating
    std::vector<std::wstring> arguments; // brellinc's selection
    std::wstring error;                  // why the value is refused; empty when it is good
};

// `value`: "all", "video", "audio", "playlist", extensions, any mix of them
// separated by blanks, commas or semicolons, or "none" alone. `settings`:
// pz.ini's bytes, null without one. brellinc's own messages come in `texts`.
AssociateRequest ReadAssociateProperty(const std::wstring& value, const std::string* settings, const TextSource& texts);

} // namespace brellin
