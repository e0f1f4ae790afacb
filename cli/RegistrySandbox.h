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
#include <string>

#include "assoc/MemoryRegistry.h"
#include "assoc/RegistryStore.h"
#include "cli/RegFile.h"

namespace brellin {

class RegistrySandbox {
public:
    explicit RegistrySandbox(RegistryStore& source);
    ~RegistrySandbox();

    // Copies the key with all its values and subkeys, and the keys above it
    // that exist (without their values), so that creating it again in the
    // copy counts as a change exactly when it would in the source. A missing
    // key copies nothing. False when something there could not be read.
    bool CopyTree(RegRoot root, const std::wstring& path);
    // From here on, changes count.
    void Start();

    RegistryStore& Store();
    // Keys deleted (topmost only), then created or changed keys, parents first.
    RegChanges Changes();

    struct State;

private:
    bool CopyKey(RegRoot root, const std::wstring& path, RegKey from);

    RegistryStore& m_source;
    MemoryRegistry m_copy;
    std::unique_ptr<State> m_before;
};

// "HKEY_CLASSES_ROOT" / "HKEY_CURRENT_USER".
const wchar_t* RootName(RegRoot root);

} // namespace brellin
