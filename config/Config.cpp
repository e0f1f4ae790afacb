#include "config/Config.h"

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
    const std::wstring lower = LowerAscii(line);
    const std::wstring_view text = TrimLeadingBlanks(lower);
    if (StartsWith(text, L"#"))
        return;
    const size_t eq = text.find(L'=');
    if (eq == std::wstring_view::npos || eq == 0)
        return;
    const std::wstring_view key = TrimTrailingBlanks(text.substr(0, eq));
    std::wstring_view value = TrimLeadingBlanks(text.substr(eq + 1));
    value = TrimTrailingBlanks(value.substr(0, value.find(L'#')));
    if (value.empty())
        return;

    const auto [place, added] = m_positions.try_emplace(std::wstring(key), m_entries.size());
    if (added)
        m_entries.push_back({place->first, std::wstring(value)});
    else
        m_entries[place->second].value = value;
}

const SettingEntry* CMConfig::Find(const std::wstring& key) const
{
    const auto place = m_positions.find(key);
    return place == m_positions.end() ? nullptr : &m_entries[place->second];
}

bool CMConfig::GetValue(std::wstring_view key, std::wstring& out) const
{
    const SettingEntry* entry = Find(LowerAscii(key));
    if (entry)
        out = entry->value;
    return entry != nullptr;
}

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
