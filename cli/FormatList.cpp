/*
 * Turns the collected format entries into a padded table or a JSON array, and fills in an entry's
 * kept previous handler from the registry. Both layouts use the same helpers for the scope and the
 * handler, so they cannot disagree on these. The table's headings and yes/no words come from the
 * TextSource and vary with the language; the JSON names and scope words are fixed.
 */
#include "cli/FormatList.h"

#include <algorithm>

#include "assoc/CReg.h"
#include "assoc/Registration.h"
#include "assoc/RegText.h"
#include "assoc/RegValue.h"
#include "cli/CliTexts.h"

namespace brellin {
namespace {

// "user", "machine" or "none": the names of the scopes on the command line.
const wchar_t* ScopeName(const FormatListEntry& e)
{
    // Tested first because perUser has a meaning only for an associated format.
    if (!e.associated)
        return L"none";
    return e.perUser ? L"user" : L"machine";
}

// East Asian wide and full-width characters take two columns.
size_t DisplayWidth(const std::wstring& s)
{
    // Counts UTF-16 units: "视频" gives 4 and "mp3" gives 3. A surrogate pair lies outside the
    // ranges below and counts 1 + 1, thus two columns.
    size_t width = 0;
    for (const wchar_t c : s) {
        const auto u = static_cast<std::uint32_t>(c);
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

std::wstring JsonString(const std::wstring& s)
{
    std::wstring out = L"\"";
    for (const wchar_t c : s) {
        switch (c) {
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default:
            if (static_cast<std::uint32_t>(c) < 0x20) {
                const wchar_t* hex = L"0123456789abcdef";
                out += L"\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + L"\"";
}

const wchar_t* GroupName(FormatType type)
{
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // FormatType.
    switch (type) {
    case kFormatVideo: return L"video";
    case kFormatAudio: return L"audio";
    case kFormatPlaylist: return L"playlist";
    case kFormatFlash: return L"flash";
    case kFormatDirectShow:
    case kFormatOther: break; // rows of the settings and the catalogue never have it
    }
    return L"directshow";
}

} // namespace

void ReadPreviousHandler(RegistryStore& store, const ClassRoot& classes, const std::wstring& extension,
                         FormatListEntry& entry)
{
    StoreKey key(store);
    // The value is read only if the key opened. Any failure, a refusal included, ends as "no
    // previous handler", and previousType and previousBytes count only when hasPrevious is true.
    entry.hasPrevious =
        store.OpenKey(classes.root, classes.PathOf(ExtensionKeyOf(extension)), RegAccess::Read,
                      key.put()) == kRegOk &&
        ReadValueExact(store, key.get(), kBackupValueName, &entry.previousType, &entry.previousBytes) == kRegOk;
}

std::wstring PreviousHandlerText(std::uint32_t type, const std::vector<std::uint8_t>& bytes)
{
    constexpr std::uint32_t kRegExpandSz = 2;
    if (type == kRegSz || type == kRegExpandSz)
        return RegBytesToText(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    const wchar_t* digits = L"0123456789abcdef";
    std::wstring number;
    // The lowest hex digit comes first, so each is put in front: 0x1a grows from "a" to "1a". The
    // test stands at the end so that type 0 still gives "0".
    do {
        number.insert(number.begin(), digits[type & 0xF]);
        type >>= 4;
    } while (type != 0);
    std::wstring out = L"hex(" + number + L"):";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A blank before the first byte, commas before the rest: type 3 with 41 42 00 gives
        // "hex(3): 41,42,00", and no bytes at all give "hex(3):".
        out += i == 0 ? L' ' : L',';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

std::wstring FormatListText(const std::vector<FormatListEntry>& entries, const TextSource& texts)
{
    std::vector<std::vector<std::wstring>> lines;
    lines.push_back({texts.Load(kTextColExtension), texts.Load(kTextColType), texts.Load(kTextColAssociate),
                     texts.Load(kCliColPrevious), texts.Load(kCliColOpensWith)});
    const std::wstring yes = texts.Load(kCliYes);
    const std::wstring no = texts.Load(kCliNo);
    // Passed over is tested before associated, so such a format shows neither yes nor no. A "-"
    // fills empty handler cells.
    for (const FormatListEntry& e : entries)
        lines.push_back({e.row.extension, e.row.type,
                         e.passedOver   ? texts.Load(kCliPassedOver)
                         : e.associated ? yes + L" (" + ScopeName(e) + L")"
                                        : no,
                         e.hasPrevious ? PreviousHandlerText(e.previousType, e.previousBytes) : L"-",
                         e.opensWith.empty() ? L"-" : e.opensWith});
    // One width for each of the five cells that every line above has; a new column must raise this
    // number too, or widths[i] runs past the end.
    std::vector<size_t> widths(5, 0);
    for (const auto& line : lines)
        for (size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(line[i]));
    std::wstring out;
    for (const auto& line : lines) {
        std::wstring text;
        for (size_t i = 0; i < line.size(); ++i) {
            text += line[i];
            // The widths are the maximum over these same lines, so the subtraction cannot go below
            // zero. In a column 4 wide, "mp3" is followed by 4 - 3 + 2 = 3 blanks. The last cell
            // needs no padding.
            if (i + 1 < line.size())
                text += std::wstring(widths[i] - DisplayWidth(line[i]) + 2, L' ');
        }
        while (!text.empty() && text.back() == L' ')
            text.pop_back();
        out += text + L"\n";
    }
    return out;
}

std::wstring FormatListJson(const std::vector<FormatListEntry>& entries)
{
    std::wstring out = L"[";
    for (size_t i = 0; i < entries.size(); ++i) {
        const FormatListEntry& e = entries[i];
        // The separator goes before each object, so no comma trails the last one, which JSON would
        // reject. An empty list gives "[", a line break and "]".
        out += i == 0 ? L"\n" : L",\n";
        out += L"  {\"extension\": " + JsonString(e.row.extension);
        out += L", \"description\": " + JsonString(e.row.description);
        out += L", \"type\": " + JsonString(e.row.type);
        out += L", \"group\": \"" + std::wstring(GroupName(e.row.typeIndex)) + L"\"";
        out += std::wstring(L", \"builtin\": ") + (e.row.builtin ? L"true" : L"false");
        out += std::wstring(L", \"associated\": ") + (e.associated ? L"true" : L"false");
        out += std::wstring(L", \"passedOver\": ") + (e.passedOver ? L"true" : L"false");
        out += L", \"scope\": \"" + std::wstring(ScopeName(e)) + L"\"";
        // null means that no handler is kept; a kept but empty text shows as "", a difference that
        // scripts can rely on.
        out += L", \"previousHandler\": " +
               (e.hasPrevious ? JsonString(PreviousHandlerText(e.previousType, e.previousBytes)) : L"null");
        out += L", \"opensWith\": " + (e.opensWith.empty() ? L"null" : JsonString(e.opensWith));
        out += L"}";
    }
    return out + L"\n]\n";
}

} // namespace brellin
