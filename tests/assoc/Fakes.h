#pragma once
// Stand-ins for the disk and for a registry that refuses some writes.
#include <map>
#include <set>
#include <string>

#include "assoc/ForwardingStore.h"
#include "assoc/MemoryRegistry.h"
#include "base/Platform.h"

namespace brellin::test {

// Files that exist, by exact path; the running program's path.
class FakeFileSystem final : public FileSystem {
public:
    std::set<std::wstring> files;
    std::wstring programPath = L"C:\\Player\\codecs\\brellin.exe";

    bool Exists(const std::wstring& path) const override { return files.count(path) != 0; }
    std::wstring ProgramPath() const override { return programPath; }
};

// Passes everything on, except that setting a value in one of the listed keys
// (class paths, compared without case, reached through HKCR or through
// HKLM\Software\Classes) is refused.
class RefusingStore final : public ForwardingStore {
public:
    using ForwardingStore::ForwardingStore;
    std::set<std::wstring> refusedKeys; // upper-cased

    void Refuse(const std::wstring& path) { refusedKeys.insert(Upper(path)); }

    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override
    {
        const long rc = ForwardingStore::OpenKey(root, subKey, access, key);
        Remember(rc, root, subKey, *key);
        return rc;
    }
    long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override
    {
        const long rc = ForwardingStore::CreateKey(root, subKey, key);
        Remember(rc, root, subKey, *key);
        return rc;
    }
    long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t size) override
    {
        const auto it = m_paths.find(key);
        if (it != m_paths.end() && refusedKeys.count(it->second))
            return kRegAccessDenied;
        return ForwardingStore::SetValue(key, name, type, data, size);
    }
    void CloseKey(RegKey key) override
    {
        m_paths.erase(key);
        ForwardingStore::CloseKey(key);
    }

private:
    static std::wstring Upper(const std::wstring& s)
    {
        std::wstring out(s);
        for (auto& c : out)
            c = RegistryUpperCase(c);
        return out;
    }
    void Remember(long rc, RegRoot root, const std::wstring& subKey, RegKey key)
    {
        static const std::wstring machineClasses = L"SOFTWARE\\CLASSES\\";
        const std::wstring path = Upper(subKey);
        if (rc != kRegOk)
            return;
        if (root == RegRoot::ClassesRoot)
            m_paths[key] = path;
        else if (root == RegRoot::LocalMachine && path.starts_with(machineClasses))
            m_paths[key] = path.substr(machineClasses.size());
    }

    std::map<RegKey, std::wstring> m_paths;
};

} // namespace brellin::test
