#pragma once
// Registry changes as the text of a .reg file ("Windows Registry Editor
// Version 5.00"), which regedit /s and reg import apply:
//   RegChanges changes = ...;                    // e.g. RegistrySandbox::Changes()
//   std::wstring text = RegFileText(changes);    // what --dry-run prints
//   std::string file = RegFileBytes(text);       // UTF-16LE with a byte-order mark
#include <cstdint>
#include <string>
#include <vector>

namespace brellin {

struct RegValueData {
    std::wstring name; // empty: the key's default value
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
};

// One key of the result, by its full path ("HKEY_CLASSES_ROOT\.avi").
struct RegKeyChange {
    std::wstring path;
    bool deleted = false;                    // the key and everything below it go
    std::vector<RegValueData> setValues;     // written as they are (a new key: created, maybe empty)
    std::vector<std::wstring> deletedValues; // names
};
using RegChanges = std::vector<RegKeyChange>;

inline const wchar_t kRegFileHeader[] = L"Windows Registry Editor Version 5.00";

// The header, a blank line, then one block per change in the given order; CR LF line ends.
std::wstring RegFileText(const RegChanges& changes);
// One value line: "name"=... or @=..., hex data wrapped as regedit does.
std::wstring RegValueLine(const RegValueData& value);
// FF FE and the text in UTF-16LE.
std::string RegFileBytes(const std::wstring& text);

} // namespace brellin
