#pragma once
// The user's own formats as the settings file lists them: "ext=description"
// items separated by commas, e.g. "mkv2=matroska video,xyz=test".
#include <string>
#include <vector>

namespace brellin {

struct UserFormat {
    std::wstring extension;
    std::wstring description;
};

// Items are taken as they stand (no trimming). An item without "=" or with an
// empty extension is skipped; so is an empty item, and the items after it load.
std::vector<UserFormat> ParseUserFormatList(const std::wstring& value);

} // namespace brellin
