#pragma once
// A read-only view of the distribution's settings file "pz.ini": one flat,
// ordered list of lower-case key/value pairs. Sections do not qualify keys;
// a key given twice keeps its last value at the place of its first.
//   CMConfig config;  config.Load(programDir + L"pz.ini");
//   std::wstring list;  if (config.GetValue(L"assos_video", list)) ...
//   bool play = false;  config.GetBool(L"assos_rightmenu2", play);
#include <cstdint>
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
    // The slot of `key` in m_slots: the one naming its entry, or the empty
    // slot where it would go.
    size_t SlotOf(std::wstring_view key, size_t hash) const;
    void GrowSlots();

    std::vector<SettingEntry> m_entries;
    // An open-addressing index beside the ordered list, so that a file of many
    // keys loads in linear time: m_slots holds entry positions + 1 (0 = empty),
    // m_hashes the hash of each entry's key.
    std::vector<std::uint32_t> m_slots;
    std::vector<size_t> m_hashes;
};

} // namespace brellin
