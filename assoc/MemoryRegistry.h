#pragma once
// A registry in memory that answers as the Win32 registry does: key and value
// names compare without regard to case and keep the case they were created with,
// RegCreateKeyW creates the whole path, a key with subkeys cannot be deleted,
// a fresh key has no default value, an empty path opens the root, handles to a
// deleted key fail with ERROR_KEY_DELETED, and REG_SZ data keeps the NUL that
// RegSetValueExW adds. Access rights are checked per handle (read/write).
#include <unordered_map>
#include <memory>
#include <string_view>
#include <vector>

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

    struct Node;

private:
    struct Handle {
        std::shared_ptr<Node> node;
        bool canRead;
        bool canWrite;
    };
    enum class Need { Nothing, Read, Write };
    Node* Find(RegKey key, Need need, long* error);
    RegKey AddHandle(std::shared_ptr<Node> node, bool canRead, bool canWrite);
    std::shared_ptr<Node> Root(RegRoot root) const;

    std::shared_ptr<Node> m_classesRoot;
    std::shared_ptr<Node> m_currentUser;
    std::shared_ptr<Node> m_localMachine;
    std::unordered_map<RegKey, Handle> m_handles;
    RegKey m_nextHandle = 0x1000;
};

// Unicode's simple upper case for the scripts that extension and key names use
// here (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic); the registry folds
// every other character too, but the tool never meets them.
wchar_t RegistryUpperCase(wchar_t c);
// A name as the registry compares it: every character upper-cased as above.
std::wstring RegistryFolded(std::wstring_view name);

} // namespace brellin
