#pragma once
// Registry text is UTF-16 in little-endian bytes, whatever wchar_t is here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brellin {

// The text's UTF-16 bytes followed by one NUL unit, which is not part of the
// text's byte count (2 x units) but keeps the buffer readable past it.
std::vector<std::uint8_t> TextToRegBytes(std::wstring_view text);
// Byte count of the text alone in the buffer above.
std::uint32_t RegTextByteCount(const std::vector<std::uint8_t>& bytes);

// The text formed by the first `size` bytes, ending earlier at the first NUL
// unit; an odd last byte is ignored.
std::wstring RegBytesToText(const std::uint8_t* data, std::uint32_t size);

} // namespace brellin
