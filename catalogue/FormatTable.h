#pragma once
// The catalogue of built-in formats: four parallel columns, one row per format.
#include <string>
#include <vector>

namespace brellin {

struct FormatTable {
    std::vector<std::wstring> Extensions;   // without the dot, lower case
    std::vector<std::wstring> Descriptions; // prefix + localized category text
    std::vector<std::wstring> Types;        // a copy of one of the page's type names
    std::vector<std::wstring> IconCodes;    // icon index in the icon library, decimal text

    void AddFormat(std::wstring extension, std::wstring description, std::wstring type, std::wstring iconCode)
    {
        Extensions.push_back(std::move(extension));
        Descriptions.push_back(std::move(description));
        Types.push_back(std::move(type));
        IconCodes.push_back(std::move(iconCode));
    }
    int size() const { return static_cast<int>(Extensions.size()); }
};

} // namespace brellin
