#pragma once
// A copy of the registry keys that some work may touch, on which the work runs
// instead of the registry; what it changed comes back as .reg changes. This is
// how a dry run and an exported .reg file say exactly what the real run writes:
//   RegistrySandbox sandbox(Win32Registry());
//   sandbox.CopyTree(RegRoot::ClassesRoot, L".avi");   // ... every key the work may touch
//   sandbox.Start();
//   RegisterMediaFormat(sandbox.Store(), ...);
//   RegChanges changes = sandbox.Changes();
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "assoc/MemoryRegistry.h"
#include "assoc/RegistryStore.h"
#include "cli/RegFile.h"

namespace brellin {

class RegistrySandbox {
public:
    explicit RegistrySandbox(RegistryStore& source);
    ~RegistrySandbox();

    // Copies the key with all its values and subkeys, and the keys above it
    // that exist with their values and the names of their other subkeys (as
    // empty keys), so that creating it again in the copy counts as a change
    // exactly when it would in the source, and a key above it is empty in the
    // copy only when it is in the source. A missing key copies nothing. False
    // when something there could not be read.
    bool CopyTree(RegRoot root, const std::wstring& path);
    // From here on, changes count. The copy refuses every change of the
    // machine's keys where the source does not let this process change its
    // classes (a standard user).
    void Start();

    RegistryStore& Store();
    // Keys deleted (topmost only), then created or changed keys, parents first.
    RegChanges Changes();

    struct State;

private:
    bool CopyKey(RegRoot root, const std::wstring& path, RegKey from);
    void CopyOutline(RegRoot root, const std::wstring& path, RegKey from);
    bool CopyValues(RegKey from, RegKey to); // false when one could not be read

    RegistryStore& m_source;
    MemoryRegistry m_copy;
    std::unique_ptr<State> m_before;
    std::set<std::pair<RegRoot, std::wstring>> m_outlined; // keys above copied keys, done once
};

// "HKEY_CLASSES_ROOT" / "HKEY_CURRENT_USER" / "HKEY_LOCAL_MACHINE".
const wchar_t* RootName(RegRoot root);

} // namespace brellin
