#include "base/Strings.h"

#include <algorithm>
#include <cstdint>

namespace brellin {

std::wstring LowerAscii(std::wstring_view s)
{
    std::wstring out(s);
    for (auto& c : out)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

bool StartsWith(std::wstring_view s, std::wstring_view prefix)
{
    // substr clamps the count, so a text shorter than the prefix is compared whole and differs,
    // while an empty prefix matches every text.
    return s.substr(0, prefix.size()) == prefix;
}

// wchar_t is UTF-16 on Windows and UTF-32 on Linux; both are handled.
std::string ToUtf8(std::wstring_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = static_cast<char32_t>(s[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size()) {
                const char32_t lo = static_cast<char32_t>(s[i + 1]);
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                    // U+1F600. The extra ++i then steps over the low half.
                    c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring FromUtf8(std::string_view s)
{
    std::wstring out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t c;
        size_t len;
        if (b < 0x80) { c = b; len = 1; }
        else if ((b >> 5) == 0x6) { c = b & 0x1F; len = 2; }
        else if ((b >> 4) == 0xE) { c = b & 0x0F; len = 3; }
        else { c = b & 0x07; len = 4; }
        // Each further byte adds six bits: for C3 A9, c starts as 3 and 3 << 6 | 0x29 gives
        // U+00E9. The bounds test ends the loop when the text stops inside a sequence.
        for (size_t k = 1; k < len && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += len;
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0x10000) {
                c -= 0x10000;
                out += static_cast<wchar_t>(0xD800 + (c >> 10));
                out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
                continue;
            }
        }
        out += static_cast<wchar_t>(c);
    }
    return out;
}

std::wstring FillIn(std::wstring_view text, std::initializer_list<std::wstring> args)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] >= L'1' && text[i + 1] <= L'9') {
            const auto n = static_cast<size_t>(text[i + 1] - L'1');
            if (n < args.size()) {
                out += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<std::wstring_view> PiecesOf(std::wstring_view text, size_t maxUnits)
{
    std::vector<std::wstring_view> pieces;
    while (!text.empty()) {
        size_t n = std::min(maxUnits, text.size());
        const auto unit = static_cast<std::uint32_t>(text[n - 1]);
        if (n < text.size() && unit >= 0xD800 && unit <= 0xDBFF)
            --n; // a high surrogate goes with its low one
        pieces.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return pieces;
}

} // namespace brellin
