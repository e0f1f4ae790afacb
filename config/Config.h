#pragma once
// A read-only view of the distribution's settings file "pz.ini": one flat,
// ordered list of lower-case key/value pairs. Sections do not qualify keys;
// a key given twice keeps its last value at the place of its first.
//   CMConfig config;  config.Load(programDir + L"pz.ini");
//   std::wstring list;  if (config.GetValue(L"assos_video", list)) ...
//   bool play = false;  config.GetBool(L"assos_rightmenu2", play);
#include <string>
#include <string_view>
#include <unordered_map>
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
    // The file's bytes: lines end at LF (a CR before it goes too), each decoded
    // from the system's ANSI code page.
    void LoadBytes(std::string_view bytes);
    // One decoded line (without its line end).
    void ParseLine(std::wstring_view line);

    // False when the key is missing; out is then left as it was.
    bool GetValue(std::wstring_view key, std::wstring& out) const;
    // "yes" and "no", otherwise a number read as wcstol does: non-zero is true.
    bool GetBool(std::wstring_view key, bool& out) const;

    const std::vector<SettingEntry>& Entries() const { return m_entries; }

private:
    const SettingEntry* Find(const std::wstring& key) const;

    std::vector<SettingEntry> m_entries;
    // Key -> position in m_entries, so that a file of many keys loads in
    // linear time; m_entries alone keeps the order.
    std::unordered_map<std::wstring, size_t> m_positions;
};

} // namespace brellin
