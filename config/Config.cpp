/*
 * Turns settings bytes into an ordered list of key/value pairs and answers lookups in it. Load
 * reads the file, LoadBytes cuts and decodes lines, ParseLine stores each usable one, and GetBool
 * interprets what GetValue finds. Storing and looking up share SlotOf, which probes a hash index
 * beside the list. The index refers to entries by position, so removing or reordering them would
 * require rebuilding it.
 */
#include "config/Config.h"

#include <algorithm>
#include <functional>

#include "base/Platform.h"
#include "base/Strings.h"

namespace brellin {

namespace {

// Only U+0020 counts as a blank here; tabs are part of keys and values.
std::wstring_view TrimLeadingBlanks(std::wstring_view s)
{
    const size_t first = s.find_first_not_of(L' ');
    return first == std::wstring_view::npos ? std::wstring_view() : s.substr(first);
}

std::wstring_view TrimTrailingBlanks(std::wstring_view s)
{
    const size_t last = s.find_last_not_of(L' ');
    return last == std::wstring_view::npos ? std::wstring_view() : s.substr(0, last + 1);
}

// White space of the C locale, the same on every platform (wchar_t differs).
bool IsCLocaleSpace(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// wcstol(s, nullptr, 10) != 0: white space, an optional sign, then decimal
// digits up to the first other character. A value that overflows is clamped
// by wcstol and so is non-zero too, which is why the digits need not be summed.
bool LeadingNumberIsNonZero(std::wstring_view s)
{
    size_t i = 0;
    while (i < s.size() && IsCLocaleSpace(s[i]))
        ++i;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-'))
        ++i;
    // Leading zeros are passed over: "007" is true at the 7, while "0x10" stops at the x and "-0"
    // runs out of digits, so both are false.
    for (; i < s.size() && s[i] >= L'0' && s[i] <= L'9'; ++i)
        if (s[i] != L'0')
            return true;
    return false;
}

} // namespace

void CMConfig::Load(const std::wstring& path)
{
    std::string bytes;
    if (ReadWholeFile(path, bytes))
        LoadBytes(bytes);
}

void CMConfig::LoadBytes(std::string_view bytes)
{
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ParseLine(DecodeAnsi(line));
    }
}

void CMConfig::ParseLine(std::wstring_view line)
{
    if (line.empty())
        return;
    // text, key and value are views into this string, so it has to live until the entry has been
    // copied from them.
    const std::wstring lower = LowerAscii(line);
    const std::wstring_view text = TrimLeadingBlanks(lower);
    if (StartsWith(text, L"#"))
        return;
    const size_t eq = text.find(L'=');
    if (eq == std::wstring_view::npos || eq == 0)
        return;
    const std::wstring_view key = TrimTrailingBlanks(text.substr(0, eq));
    std::wstring_view value = TrimLeadingBlanks(text.substr(eq + 1));
    // The comment is cut before trimming, so "red # note" gives "red". A value that is only a
    // comment becomes empty, and an earlier value of the key then stays.
    value = TrimTrailingBlanks(value.substr(0, value.find(L'#')));
    if (value.empty())
        return;

    const size_t hash = std::hash<std::wstring_view>()(key);
    size_t slot = SlotOf(key, hash);
    if (m_slots.empty() || m_slots[slot] == 0) {
        // Half the slots at most are used, so that probe runs stay short.
        if (2 * (m_entries.size() + 1) > m_slots.size()) {
            GrowSlots();
            // Growing changes the mask and moves the slots, so the slot found before is stale.
            // With 64 slots the 33rd key gets here, as 2 * 33 > 64.
            slot = SlotOf(key, hash);
        }
        m_slots[slot] = static_cast<std::uint32_t>(m_entries.size() + 1);
        m_entries.push_back({std::wstring(key), std::wstring(value)});
        m_hashes.push_back(hash);
        return;
    }
    m_entries[m_slots[slot] - 1].value = value;
}

size_t CMConfig::SlotOf(std::wstring_view key, size_t hash) const
{
    if (m_slots.empty())
        return 0;
    const size_t mask = m_slots.size() - 1;
    // The mask works as a modulo because the table size is a power of two. The walk ends because
    // at least half of the slots stay empty.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t taken = m_slots[slot];
        if (taken == 0 || (m_hashes[taken - 1] == hash && m_entries[taken - 1].key == key))
            return slot;
    }
}

void CMConfig::GrowSlots()
{
    m_slots.assign(std::max<size_t>(64, 2 * m_slots.size()), 0);
    const size_t mask = m_slots.size() - 1;
    // Stored keys are distinct, so the first free slot will do without comparing keys; the saved
    // hashes spare hashing again.
    for (size_t i = 0; i < m_hashes.size(); ++i) {
        size_t slot = m_hashes[i] & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

bool CMConfig::GetValue(std::wstring_view key, std::wstring& out) const
{
    const std::wstring wanted = LowerAscii(key);
    const size_t slot = SlotOf(wanted, std::hash<std::wstring_view>()(wanted));
    if (m_slots.empty() || m_slots[slot] == 0)
        return false;
    out = m_entries[m_slots[slot] - 1].value;
    return true;
}

// Returns true for an entry that is no number as well: "on" and "true" have no leading digits and
// set out to false.
bool CMConfig::GetBool(std::wstring_view key, bool& out) const
{
    std::wstring value;
    if (!GetValue(key, value))
        return false;
    value = LowerAscii(value);
    if (value == L"yes")
        out = true;
    else if (value == L"no")
        out = false;
    else
        out = LeadingNumberIsNonZero(value);
    return true;
}

} // namespace brellin
