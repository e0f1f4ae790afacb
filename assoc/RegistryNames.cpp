/*
 * Folds names one wchar_t at a time and compares the results, without regard to locale. The folded
 * copy, the equality test and the prefix test all rest on RegistryUpperCase, so a change to its
 * ranges reaches all of them alike.
 */
#include "assoc/RegistryNames.h"

#include <cstdint>

namespace brellin {

wchar_t RegistryUpperCase(wchar_t c)
{
    const auto u = static_cast<std::uint32_t>(c);
    if (u >= L'a' && u <= L'z')
        return static_cast<wchar_t>(u - 0x20);
    if (u < 0x80)
        return c;
    // The exceptions have no capital 0x20 below them: 0xF7 is the division sign and 0x3C2 the
    // final sigma.
    if ((u >= 0xE0 && u <= 0xFE && u != 0xF7) || (u >= 0x3B1 && u <= 0x3CB && u != 0x3C2) ||
        (u >= 0x430 && u <= 0x44F))
        return static_cast<wchar_t>(u - 0x20);
    if (u == 0xFF)
        return static_cast<wchar_t>(0x178);
    if (u >= 0x100 && u <= 0x17F && u != 0x130 && u != 0x131 && u != 0x138 && u != 0x149 && u != 0x17F) {
        // Latin Extended-A pairs: upper even below 0x138, upper odd from 0x139 to 0x148, even again after.
        const bool oddUpper = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        // For example 0x101 is odd in an even-upper stretch and becomes 0x100, while 0x13A is even
        // in an odd-upper one and becomes 0x139.
        const bool isLower = oddUpper ? (u % 2 == 0) : (u % 2 == 1);
        return isLower ? static_cast<wchar_t>(u - 1) : c;
    }
    if (u >= 0x450 && u <= 0x45F)
        return static_cast<wchar_t>(u - 0x50);
    return c;
}

std::wstring RegistryFolded(std::wstring_view name)
{
    std::wstring out(name);
    for (auto& c : out)
        c = RegistryUpperCase(c);
    return out;
}

bool SameRegistryName(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (RegistryUpperCase(a[i]) != RegistryUpperCase(b[i]))
            return false;
    return true;
}

bool StartsWithRegistryName(std::wstring_view name, std::wstring_view prefix)
{
    return name.size() >= prefix.size() && SameRegistryName(name.substr(0, prefix.size()), prefix);
}

} // namespace brellin
