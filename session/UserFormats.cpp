/*
 * Splits a settings value at its commas into extension and description pairs, keeping list order.
 */
#include "session/UserFormats.h"

namespace brellin {

std::vector<UserFormat> ParseUserFormatList(const std::wstring& value)
{
    std::vector<UserFormat> formats;
    size_t start = 0;
    while (start <= value.size()) {
        size_t comma = value.find(L',', start);
        if (comma == std::wstring::npos)
            comma = value.size();
        const std::wstring item = value.substr(start, comma - start);
        const size_t eq = item.find(L'=');
        // The first "=" splits, so "a=b=c" gives "a" and "b=c".
        if (eq != std::wstring::npos && eq > 0)
            formats.push_back({item.substr(0, eq), item.substr(eq + 1)});
        // After the last item this is size + 1, which ends the loop.
        start = comma + 1;
    }
    return formats;
}

} // namespace brellin
