#pragma once
// A registry in memory that answers as the Win32 registry does: key and value
// names compare without regard to case and keep the case they were created with,
// RegCreateKeyW creates the whole path, a key with subkeys cannot be deleted,
// a fresh key has no default value, an empty path opens the root, handles to a
// deleted key fail with ERROR_KEY_DELETED, and REG_SZ data keeps the NUL that
// RegSetValueExW adds. Access rights are checked per handle (read/write).
//
// HKEY_CLASSES_ROOT is Windows' merged view of two trees, HKLM\Software\Classes
// and HKCU\Software\Classes: a key is looked up in both, and the per-user key,
// when there is one, is the key (it hides the machine-wide key of the same
// name, values and all); values are written to the key found, so to the
// per-user key when it exists; a new key is created in the per-user tree when
// its parent is a per-user key, else in the machine tree. SetElevated(false)
// is a standard user: every change to the machine tree is refused with
// ERROR_ACCESS_DENIED, as is opening any of its keys for writing.
//
// HKEY_LOCAL_MACHINE is its 64-bit view, in which the 32-bit view of
// HKLM\Software is HKLM\Software\Wow6432Node. SetSoftwareView32(true) opens
// HKLM as a 32-bit program did that asked for no view (an earlier 32-bit
// build): HKLM\Software\X is then HKLM\Software\Wow6432Node\X, but for
// Classes, which both views share.
#include <unordered_map>
#include <memory>
#include <string_view>
#include <vector>

#include "assoc/RegistryNames.h"
#include "assoc/RegistryStore.h"

namespace brellin {

class MemoryRegistry final : public RegistryStore {
public:
    MemoryRegistry();
    ~MemoryRegistry() override;

    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override;
    long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override;
    long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t size) override;
    long QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override;
    long DeleteValue(RegKey key, const std::wstring& name) override;
    long DeleteKey(RegKey key, const std::wstring& subKey) override;
    long EnumKey(RegKey key, std::uint32_t index, std::wstring* name) override;
    long EnumValue(RegKey key, std::uint32_t index, std::wstring* name) override;
    void CloseKey(RegKey key) override;

    // Handles not closed yet; tests check that nothing leaks.
    size_t OpenHandleCount() const { return m_handles.size(); }
    // An administrator (the default) or a standard user.
    void SetElevated(bool elevated) { m_elevated = elevated; }
    void SetSoftwareView32(bool on) { m_softwareView32 = on; }
    // false: HKEY_CLASSES_ROOT is HKLM\Software\Classes alone, as under Wine.
    void SetMergesClassesRoot(bool merges) { m_mergesClassesRoot = merges; }
    bool MergesClassesRoot() const override { return m_mergesClassesRoot; }

    struct Node;

private:
    // A key of HKEY_CLASSES_ROOT seen in both trees; either may be missing.
    struct Sides {
        std::shared_ptr<Node> user;
        std::shared_ptr<Node> machine;
        Node* Key() const { return user ? user.get() : machine.get(); }
        Sides Child(std::wstring_view name) const;
    };
    struct Handle {
        std::shared_ptr<Node> node;    // the key; for a merged key its per-user side
        std::shared_ptr<Node> machine; // a merged key's machine-wide side
        bool merged = false;           // opened through HKEY_CLASSES_ROOT
        bool classesRoot = false;      // HKEY_CLASSES_ROOT itself: its sides are looked up at each use
        bool canRead = false;
        bool canWrite = false;
        // The merged subkey names, kept until the trees change.
        std::vector<std::wstring> mergedNames;
        unsigned long long namesGeneration = ~0ull;
    };
    enum class Need { Nothing, Read, Write };
    Node* Find(RegKey key, Need need, long* error);
    Sides SidesOf(const Handle& h) const;
    Sides ClassesRootSides() const;
    RegKey AddHandle(Handle handle);
    RegKey AddHandle(std::shared_ptr<Node> node, bool canRead, bool canWrite);
    RegKey AddMergedHandle(Sides sides, bool classesRoot, bool canRead, bool canWrite);
    std::shared_ptr<Node> Root(RegRoot root) const;
    std::wstring InView(RegRoot root, const std::wstring& subKey) const;
    bool Refused(const Node& node) const; // a change a standard user may not make
    long OpenMerged(const std::wstring& subKey, RegAccess access, RegKey* key);
    long CreateMerged(const std::wstring& subKey, RegKey* key);
    std::shared_ptr<Node> NewChild(const std::shared_ptr<Node>& parent, std::wstring_view name);

    std::shared_ptr<Node> m_localMachine;
    std::shared_ptr<Node> m_machineClasses; // HKLM\Software\Classes
    std::shared_ptr<Node> m_currentUser;
    bool m_elevated = true;
    bool m_softwareView32 = false;
    bool m_mergesClassesRoot = true;
    unsigned long long m_generation = 0; // counts key creations and deletions
    std::unordered_map<RegKey, Handle> m_handles;
    RegKey m_nextHandle = 0x1000;
};

} // namespace brellin
