/*
 * Turns a list of registry changes into .reg text and that text into the bytes of a file.
 * RegFileText writes one block per key and leaves each set value to RegValueLine, which picks the
 * most readable form that still keeps the exact type and bytes. RegFileBytes is a separate last
 * step, so the same text can also be printed.
 */
#include "cli/RegFile.h"

#include "assoc/RegText.h"

namespace brellin {
namespace {

constexpr std::uint32_t kTypeSz = 1;
constexpr std::uint32_t kTypeBinary = 3;
constexpr std::uint32_t kTypeDword = 4;
constexpr size_t kWrapColumn = 76;

std::wstring Quoted(const std::wstring& s)
{
    std::wstring out = L"\"";
    for (const wchar_t c : s) {
        if (c == L'\\' || c == L'"')
            out += L'\\';
        out += c;
    }
    return out + L"\"";
}

// A REG_SZ that a quoted string gives back: whole UTF-16 units, no control
// character, and a NUL only as the last unit (the terminator reg import adds).
bool IsPlainText(const RegValueData& v)
{
    if (v.type != kTypeSz || v.bytes.size() % 2 != 0)
        return false;
    const size_t units = v.bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        const unsigned u = v.bytes[2 * i] | (v.bytes[2 * i + 1] << 8);
        // Bytes 61 00 00 00 pass as "a" with its terminator. 61 00 0A 00 fails on the line feed
        // and is written as hex(1) instead. A value without bytes passes as an empty string.
        if (u == 0 && i + 1 == units)
            return true;
        if (u < 0x20)
            return false;
    }
    return true;
}

wchar_t HexDigit(unsigned n)
{
    return static_cast<wchar_t>(n < 10 ? L'0' + n : L'a' + (n - 10));
}

std::wstring HexNumber(std::uint32_t n)
{
    std::wstring out;
    do {
        out.insert(out.begin(), HexDigit(n & 0xF));
        n >>= 4;
    } while (n != 0);
    return out;
}

std::wstring HexData(const std::wstring& prefix, const std::vector<std::uint8_t>& bytes)
{
    std::wstring out = prefix;
    size_t column = out.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += HexDigit(bytes[i] >> 4);
        out += HexDigit(bytes[i] & 0xF);
        column += 2;
        if (i + 1 < bytes.size()) {
            out += L',';
            ++column;
            // The comma is counted, the backslash is not. Continuation lines start at column 2 and
            // take three columns per byte, so they break after 25 bytes (2 + 75 = 77).
            if (column >= kWrapColumn) {
                out += L"\\\r\n  ";
                column = 2;
            }
        }
    }
    return out;
}

} // namespace

std::wstring RegValueLine(const RegValueData& v)
{
    const std::wstring name = v.name.empty() ? L"@" : Quoted(v.name);
    if (IsPlainText(v))
        return name + L"=" + Quoted(RegBytesToText(v.bytes.data(), static_cast<std::uint32_t>(v.bytes.size())));
    // A DWORD of any other size falls through to hex(4), which keeps its bytes as they are.
    if (v.type == kTypeDword && v.bytes.size() == 4) {
        const std::uint32_t d = v.bytes[0] | (v.bytes[1] << 8) | (v.bytes[2] << 16) |
                                (static_cast<std::uint32_t>(v.bytes[3]) << 24);
        std::wstring hex(8, L'0');
        // Fills from the right: bytes 2a 01 00 00 make 0x12a, written as dword:0000012a.
        for (int i = 0; i < 8; ++i)
            hex[static_cast<size_t>(7 - i)] = HexDigit((d >> (4 * i)) & 0xF);
        return name + L"=dword:" + hex;
    }
    if (v.type == kTypeBinary)
        return HexData(name + L"=hex:", v.bytes);
    return HexData(name + L"=hex(" + HexNumber(v.type) + L"):", v.bytes);
}

std::wstring RegFileText(const RegChanges& changes)
{
    std::wstring out = kRegFileHeader;
    out += L"\r\n";
    for (const RegKeyChange& key : changes) {
        out += L"\r\n";
        if (key.deleted) {
            out += L"[-" + key.path + L"]\r\n";
            // A deleted key takes everything below it along, so its value lists are not written.
            continue;
        }
        out += L"[" + key.path + L"]\r\n";
        for (const std::wstring& name : key.deletedValues)
            out += (name.empty() ? std::wstring(L"@") : Quoted(name)) + L"=-\r\n";
        for (const RegValueData& value : key.setValues)
            out += RegValueLine(value) + L"\r\n";
    }
    return out;
}

std::string RegFileBytes(const std::wstring& text)
{
    const std::vector<std::uint8_t> utf16 = TextToRegBytes(text);
    std::string out = "\xFF\xFE";
    // The length is passed explicitly, since UTF-16 text is full of zero bytes that would end a C
    // string.
    out.append(reinterpret_cast<const char*>(utf16.data()), RegTextByteCount(utf16));
    return out;
}

} // namespace brellin
