#pragma once
// The catalogue of built-in formats: parallel columns, one row per format.
#include <string>
#include <vector>

#include "catalogue/FormatType.h"

namespace brellin {

struct FormatTable {
    std::vector<std::wstring> Extensions;   // without the dot, lower case
    std::vector<std::wstring> Descriptions; // prefix + localized category text
    std::vector<FormatType> FormatTypes;    // what the row is registered as
    std::vector<std::wstring> Types;        // its type's localized name, as the Type column shows it
    std::vector<std::wstring> IconCodes;    // icon index in the icon library, decimal text

    void AddFormat(std::wstring extension, std::wstring description, FormatType type, std::wstring typeName,
                   std::wstring iconCode)
    {
        Extensions.push_back(std::move(extension));
        Descriptions.push_back(std::move(description));
        FormatTypes.push_back(type);
        Types.push_back(std::move(typeName));
        IconCodes.push_back(std::move(iconCode));
    }
    int size() const { return static_cast<int>(Extensions.size()); }
};

} // namespace brellin
