#pragma once
// The parts of a registry snapshot (TestRegistry.h) that belong to the tool
// for some extensions: the program key "mplayer." + extension with everything
// below it, the extension key's "mplayer backup" value and the extension's
// "OpenWithProgids" entry. Everything else has to come through an association
// and an un-association as it was.
#include <set>
#include <string>
#include <vector>

#include "TestRegistry.h"

namespace brellin::test {

class OwnKeys {
public:
    explicit OwnKeys(const std::vector<std::wstring>& extensions);

    bool Owns(const std::wstring& label) const;
    Snapshot Outside(Snapshot snapshot) const;

    // Snapshot labels of one extension's keys and values.
    static std::wstring ExtensionKey(const std::wstring& extension);     // HKCR\.X
    static std::wstring DefaultValue(const std::wstring& extension);     // HKCR\.X\:
    static std::wstring ExplorerKey(const std::wstring& extension);      // HKCU\...\FILEEXTS\.X
    static std::wstring UserChoiceKey(const std::wstring& extension);    // HKCU\...\FILEEXTS\.X\USERCHOICE

private:
    std::set<std::wstring> m_programKeys; // MPLAYER.X
    std::set<std::wstring> m_values;      // backup values and OpenWithProgids entries
};

} // namespace brellin::test
