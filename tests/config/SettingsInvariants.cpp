/*
 * Checks loaded settings from two sides: each entry by itself against fixed rules, then the whole
 * list against a second parse of the same bytes. The parse splits the bytes at line feeds, decodes
 * and lowercases each line, cuts it into key and value, and folds repeated keys together at the
 * end. Both sides end in a list of messages, and a broken rule does not stop the checks after it.
 * No state is kept between calls, so the object and the bytes handed in must belong together.
 */
#include "SettingsInvariants.h"

#include <unordered_map>
#include <unordered_set>

#include "base/Platform.h"
#include "base/Strings.h"

namespace brellin::test {
namespace {

struct Line {
    std::wstring key;
    std::wstring value;
};

// One line by hand, character by character, without the reader's helpers.
bool ModelLine(const std::wstring& decoded, Line& out)
{
    // The whole line is lowercased before it is cut, so key and value both come out in lower case.
    // Only A to Z change; other letters stay as decoded.
    std::wstring line = decoded;
    for (wchar_t& c : line)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c + 32);
    size_t i = 0;
    while (i < line.size() && line[i] == L' ')
        ++i;
    // Only a "#" that comes first makes the line a comment. In "a#b=1" it stays part of the key,
    // which becomes "a#b".
    if (i == line.size() || line[i] == L'#')
        return false;
    // The first "=" divides the line, so "a=b=c" gives the key "a" and the value "b=c". With no
    // "=" or nothing before it there is no entry.
    size_t eq = i;
    while (eq < line.size() && line[eq] != L'=')
        ++eq;
    if (eq == line.size() || eq == i)
        return false;
    size_t keyEnd = eq;
    while (line[keyEnd - 1] == L' ')
        --keyEnd; // stops at line[i], which is no blank
    size_t valueStart = eq + 1;
    while (valueStart < line.size() && line[valueStart] == L' ')
        ++valueStart;
    // A "#" after the "=" starts a comment. "Size = 10 # px" gives "size" and "10": the value
    // stops before the "#", then the loop below takes off the blank left in front of it.
    size_t valueEnd = valueStart;
    while (valueEnd < line.size() && line[valueEnd] != L'#')
        ++valueEnd;
    while (valueEnd > valueStart && line[valueEnd - 1] == L' ')
        --valueEnd;
    // A line without a value gives no entry at all, so "a=" leaves an earlier "a=1" in force
    // instead of clearing it.
    if (valueEnd == valueStart)
        return false;
    out.key = line.substr(i, keyEnd - i);
    out.value = line.substr(valueStart, valueEnd - valueStart);
    return true;
}

bool HasUpperAscii(const std::wstring& s)
{
    for (const wchar_t c : s)
        if (c >= L'A' && c <= L'Z')
            return true;
    return false;
}

// Turns a stored lower-case key into a spelling that it does not have in the list, for the lookup
// that must ignore letter case.
std::wstring UpperAscii(const std::wstring& s)
{
    std::wstring out(s);
    for (wchar_t& c : out)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - 32);
    return out;
}

// Long texts are cut in messages: a 10 MB value helps nobody.
std::string Show(const std::wstring& s)
{
    // The cut comes before the conversion, so the limit of 60 and the reported size both count
    // wide characters, not UTF-8 bytes.
    std::string text = ToUtf8(s.substr(0, 60));
    return "\"" + text + (s.size() > 60 ? "...\" (" + std::to_string(s.size()) + " units)" : "\"");
}

} // namespace

std::vector<SettingEntry> ModelSettings(std::string_view bytes)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const bool ended = end != std::string_view::npos;
        if (!ended)
            end = bytes.size();
        size_t stop = end;
        // A carriage return is dropped only in front of a line feed; a last line "a=1\r" without
        // one keeps it in the value. The test against start keeps an empty line from looking at
        // the byte before it.
        if (ended && stop > start && bytes[stop - 1] == '\r')
            --stop;
        Line line;
        if (ModelLine(DecodeAnsi(bytes.substr(start, stop - start)), line))
            lines.push_back(std::move(line));
        start = end + 1;
    }
    // Two passes give each key its first place and its last value: "a=1", "b=2", "a=3" become
    // "a=3", "b=2". Erasing a key once it is placed makes its later lines skip.
    std::unordered_map<std::wstring, std::wstring> last;
    for (const Line& line : lines)
        last[line.key] = line.value;
    std::vector<SettingEntry> entries;
    for (const Line& line : lines) {
        const auto it = last.find(line.key);
        if (it == last.end())
            continue; // placed already
        entries.push_back({line.key, it->second});
        last.erase(it);
    }
    return entries;
}

std::vector<std::string> SettingsProblems(std::string_view bytes, const CMConfig& loaded)
{
    std::vector<std::string> problems;
    auto problem = [&](size_t index, const SettingEntry& e, const char* what) {
        problems.push_back("entry " + std::to_string(index) + " " + Show(e.key) + "=" + Show(e.value) + ": " + what);
    };
    std::unordered_set<std::wstring> keys;
    const std::vector<SettingEntry>& entries = loaded.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const SettingEntry& e = entries[i];
        if (e.key.empty())
            problem(i, e, "empty key");
        if (e.value.empty())
            problem(i, e, "empty value");
        if (HasUpperAscii(e.key) || HasUpperAscii(e.value))
            problem(i, e, "upper-case letter");
        if (e.key.find(L'=') != std::wstring::npos)
            problem(i, e, "\"=\" in the key");
        if (e.value.find(L'#') != std::wstring::npos)
            problem(i, e, "\"#\" in the value");
        if (e.key.find(L'\n') != std::wstring::npos || e.value.find(L'\n') != std::wstring::npos)
            problem(i, e, "line feed inside");
        if (!e.key.empty() && (e.key.front() == L' ' || e.key.back() == L' ' || e.key.front() == L'#'))
            problem(i, e, "key starts or ends with a blank, or starts with \"#\"");
        if (!e.value.empty() && (e.value.front() == L' ' || e.value.back() == L' '))
            problem(i, e, "value starts or ends with a blank");
        if (!keys.insert(e.key).second)
            problem(i, e, "key given twice");
        std::wstring found;
        if (!loaded.GetValue(e.key, found) || found != e.value)
            problem(i, e, "GetValue does not give the entry's value");
        // Emptied so that the value left by the first lookup cannot pass for the result of the
        // second.
        found.clear();
        if (!loaded.GetValue(UpperAscii(e.key), found) || found != e.value)
            problem(i, e, "GetValue does not find the key in upper case");
    }

    const std::vector<SettingEntry> model = ModelSettings(bytes);
    if (model.size() != entries.size())
        problems.push_back("the reader has " + std::to_string(entries.size()) + " entries, the model " +
                           std::to_string(model.size()));
    // Compares only as far as both lists go, since a difference in length is reported above. The
    // first mismatch ends the loop: one missing entry shifts all that follow, and their messages
    // would add nothing.
    for (size_t i = 0; i < model.size() && i < entries.size(); ++i) {
        if (model[i].key != entries[i].key || model[i].value != entries[i].value) {
            problems.push_back("entry " + std::to_string(i) + " is " + Show(entries[i].key) + "=" +
                               Show(entries[i].value) + ", the model says " + Show(model[i].key) + "=" +
                               Show(model[i].value));
            break;
        }
    }
    return problems;
}

} // namespace brellin::test
