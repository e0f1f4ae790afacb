/*
 * Applies .reg text to a registry store, so that tests can replay printed changes. ApplyRegText
 * first joins continued lines, then works from top to bottom: a key line deletes a tree or creates
 * a key and makes it current, and a value line acts on the current key. SplitRoot, ReadQuoted and
 * HexBytes take the pieces apart. Text it cannot read ends the run with false, and changes made up
 * to then stay in the store.
 */
#include "RegImport.h"

#include <vector>

#include "TestRegistry.h"
#include "assoc/RegText.h"

namespace brellin::test {
namespace {

// "HKEY_CLASSES_ROOT\.avi" gives ClassesRoot and ".avi". The prefix includes the backslash, so a
// root on its own is refused.
bool SplitRoot(const std::wstring& full, RegRoot* root, std::wstring* path)
{
    for (const auto& [name, r] : {std::pair{L"HKEY_CLASSES_ROOT", RegRoot::ClassesRoot},
                                  std::pair{L"HKEY_CURRENT_USER", RegRoot::CurrentUser},
                                  std::pair{L"HKEY_LOCAL_MACHINE", RegRoot::LocalMachine}}) {
        const std::wstring prefix = std::wstring(name) + L"\\";
        if (full.starts_with(prefix)) {
            *root = r;
            *path = full.substr(prefix.size());
            return true;
        }
    }
    return false;
}

// A quoted string from pos (at the opening quote); pos ends after the closing one.
bool ReadQuoted(const std::wstring& line, size_t& pos, std::wstring* out)
{
    // Characters are appended to out, so callers pass an empty string.
    if (pos >= line.size() || line[pos] != L'"')
        return false;
    for (++pos; pos < line.size(); ++pos) {
        if (line[pos] == L'\\' && pos + 1 < line.size()) {
            *out += line[++pos];
        } else if (line[pos] == L'"') {
            ++pos;
            return true;
        } else {
            *out += line[pos];
        }
    }
    return false;
}

// Separators are dropped and the digits read in pairs: "61,00" becomes 6100, then 0x61 and 0x00.
// Empty text gives no bytes.
std::vector<std::uint8_t> HexBytes(const std::wstring& s)
{
    std::vector<std::uint8_t> out;
    std::wstring digits;
    for (const wchar_t c : s)
        if (c != L',' && c != L' ')
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

} // namespace

bool ApplyRegText(RegistryStore& store, const std::wstring& text)
{
    // Lines, with "\" continuations joined.
    std::vector<std::wstring> lines;
    std::wstring current;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        // Both line ends are accepted: CR LF as in the file and the bare line feed of a dry run.
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        // Leading spaces are stripped only from a continuation, so "hex:ab,\" followed by "  ab"
        // joins to "hex:ab,ab".
        if (!current.empty()) {
            while (!line.empty() && line.front() == L' ')
                line.erase(0, 1);
        }
        if (!line.empty() && line.back() == L'\\') {
            current += line.substr(0, line.size() - 1);
            continue;
        }
        lines.push_back(current + line);
        current.clear();
    }
    if (lines.empty() || lines[0] != L"Windows Registry Editor Version 5.00")
        return false;
    RegRoot root = RegRoot::ClassesRoot;
    std::wstring path;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::wstring& line = lines[i];
        if (line.empty())
            continue;
        // Tested before the plain "[", which would match this line too. The length less 3 leaves
        // out "[-" and the closing bracket.
        if (line.starts_with(L"[-")) {
            RegRoot r;
            std::wstring p;
            if (!SplitRoot(line.substr(2, line.size() - 3), &r, &p))
                return false;
            DeleteTree(store, r, p);
            continue;
        }
        if (line.starts_with(L"[")) {
            if (!SplitRoot(line.substr(1, line.size() - 2), &root, &path))
                return false;
            // The key is created even if no values follow, as an empty key is a change too.
            StoreKey key(store);
            store.CreateKey(root, path, key.put());
            continue;
        }
        std::wstring name;
        size_t pos = 0;
        // "@" stands for the default value, whose name stays empty.
        if (line[0] == L'@')
            pos = 1;
        else if (!ReadQuoted(line, pos, &name))
            return false;
        if (pos >= line.size() || line[pos] != L'=')
            return false;
        const std::wstring data = line.substr(pos + 1);
        StoreKey key(store);
        if (store.OpenKey(root, path, RegAccess::Write, key.put()) != kRegOk)
            return false;
        if (data == L"-") {
            store.DeleteValue(key.get(), name);
            continue;
        }
        std::uint32_t type = kRegSz;
        std::vector<std::uint8_t> bytes;
        if (data.starts_with(L"\"")) {
            std::wstring s;
            size_t at = 0;
            if (!ReadQuoted(data, at, &s))
                return false;
            bytes = TextToRegBytes(s); // with the terminator
        } else if (data.starts_with(L"dword:")) {
            type = kRegDword;
            // The number is split low byte first: 04030201 becomes the bytes 01 02 03 04.
            const unsigned long d = std::stoul(data.substr(6), nullptr, 16);
            bytes = {static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(d >> 8), static_cast<std::uint8_t>(d >> 16),
                     static_cast<std::uint8_t>(d >> 24)};
        } else if (data.starts_with(L"hex:")) {
            type = 3;
            bytes = HexBytes(data.substr(4));
        } else if (data.starts_with(L"hex(")) {
            // The type between the brackets is hexadecimal, so hex(b) is type 11.
            const size_t close = data.find(L"):");
            type = static_cast<std::uint32_t>(std::stoul(data.substr(4, close - 4), nullptr, 16));
            bytes = HexBytes(data.substr(close + 2));
        } else {
            return false;
        }
        // Two spare bytes keep data() pointing at real storage even for a value without data. They
        // are left out of the length passed on: "hex(0):" gives a vector of 2 and a length of 0.
        bytes.push_back(0xFF);
        bytes.push_back(0xFF);
        store.SetValue(key.get(), name, type, bytes.data(), static_cast<std::uint32_t>(bytes.size() - 2));
    }
    return true;
}

} // namespace brellin::test
