#pragma once
// A read-only view of the distribution's settings file "pz.ini": one flat,
// ordered list of lower-case key/value pairs. Sections do not qualify keys;
// a key given twice keeps its last value at the place of its first.
//   CMConfig config;  config.Load(programDir + L"pz.ini");
//   std::wstring list;  if (config.GetValue(L"assos_video", list)) ...
//   bool play = false;  config.GetBool(L"assos_rightmenu2", play);
#include <string>
#include <string_view>
#include <vector>

namespace brellin {

struct SettingEntry {
    std::wstring key;   // lower case, never empty, no "="
    std::wstring value; // lower case, never empty, no "#"
};

class CMConfig {
public:
    CMConfig() = default;
    virtual ~CMConfig() = default;

    // Adds the entries of the file; a file that cannot be read adds nothing.
    void Load(const std::wstring& path);
    // One decoded line (without its line end).
    void ParseLine(std::wstring_view line);

    // False when the key is missing; out is then left as it was.
    bool GetValue(std::wstring_view key, std::wstring& out) const;
    // "yes" and "no", otherwise a number read as wcstol does: non-zero is true.
    bool GetBool(std::wstring_view key, bool& out) const;

    const std::vector<SettingEntry>& Entries() const { return m_entries; }

private:
    std::vector<SettingEntry> m_entries;
};

} // namespace brellin
