/*
 * Converts between wide strings and the UTF-16 bytes of registry text. A character beyond 16 bits
 * is split into two units on the way out and joined again on the way in.
 */
#include "assoc/RegText.h"

namespace brellin {

std::vector<std::uint8_t> TextToRegBytes(std::wstring_view text)
{
    std::vector<std::uint8_t> out;
    out.reserve(2 * text.size() + 2);
    auto put = [&](std::uint32_t unit) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    };
    for (const wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        if (u >= 0x10000) { // only where wchar_t is UTF-32
            put(0xD800 + ((u - 0x10000) >> 10));
            put(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            put(u);
        }
    }
    put(0);
    return out;
}

std::uint32_t RegTextByteCount(const std::vector<std::uint8_t>& bytes)
{
    // Needs a buffer made by TextToRegBytes: with fewer than two bytes the unsigned subtraction
    // would wrap.
    return static_cast<std::uint32_t>(bytes.size() - 2);
}

std::wstring RegBytesToText(const std::uint8_t* data, std::uint32_t size)
{
    std::wstring out;
    const std::uint32_t units = size / 2;
    for (std::uint32_t i = 0; i < units; ++i) {
        std::uint32_t u = data[2 * i] | (data[2 * i + 1] << 8);
        if (u == 0)
            break;
        if constexpr (sizeof(wchar_t) == 4) {
            // A surrogate without its partner inside the size is kept as it stands.
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
                const std::uint32_t lo = data[2 * i + 2] | (data[2 * i + 3] << 8);
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
        }
        out += static_cast<wchar_t>(u);
    }
    return out;
}

} // namespace brellin
