#include "assoc/Win32Registry.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace brellin {
namespace {

HKEY ToHKey(RegKey key) { return reinterpret_cast<HKEY>(key); }
RegKey FromHKey(HKEY key) { return reinterpret_cast<RegKey>(key); }
HKEY RootKey(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot:
        return HKEY_CLASSES_ROOT;
    case RegRoot::LocalMachine:
        return HKEY_LOCAL_MACHINE;
    // CurrentUser leaves the switch for the return below, which also gives the function a result
    // on every path.
    case RegRoot::CurrentUser:
        break;
    }
    return HKEY_CURRENT_USER;
}

REGSAM MaskOf(RegAccess access)
{
    switch (access) {
    case RegAccess::Read:
        return KEY_READ;
    case RegAccess::CreateAndSet:
        return KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
    case RegAccess::ReadWrite:
        return KEY_READ | KEY_WRITE;
    case RegAccess::Write:
        break;
    }
    return KEY_WRITE;
}

// A 32-bit program on 64-bit Windows would otherwise see HKLM\Software\Wow6432Node
// as HKLM\Software, where the 64-bit shell does not look. Windows ignores the
// flag on 32-bit Windows; the class root is shared by both views.
REGSAM ViewOf(RegRoot root)
{
    return root == RegRoot::ClassesRoot ? 0 : KEY_WOW64_64KEY;
}

class Win32Store final : public RegistryStore {
public:
    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override
    {
        HKEY h = nullptr;
        const LONG rc = RegOpenKeyExW(RootKey(root), subKey.c_str(), 0, MaskOf(access) | ViewOf(root), &h);
        *key = rc == ERROR_SUCCESS ? FromHKey(h) : 0;
        return rc;
    }
    long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override
    {
        HKEY h = nullptr;
        // RegCreateKeyW, which asks for MAXIMUM_ALLOWED, with the view added.
        const LONG rc = RegCreateKeyExW(RootKey(root), subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        MAXIMUM_ALLOWED | ViewOf(root), nullptr, &h, nullptr);
        *key = rc == ERROR_SUCCESS ? FromHKey(h) : 0;
        return rc;
    }
    long CreateKeyEx(RegRoot root, const std::wstring& subKey, RegKey* key, bool* isNew) override
    {
        HKEY h = nullptr;
        DWORD disposition = 0;
        const LONG rc = RegCreateKeyExW(RootKey(root), subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        MAXIMUM_ALLOWED | ViewOf(root), nullptr, &h, &disposition);
        *key = rc == ERROR_SUCCESS ? FromHKey(h) : 0;
        *isNew = rc == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
        return rc;
    }
    long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t size) override
    {
        return RegSetValueExW(ToHKey(key), name.c_str(), 0, type, data, size);
    }
    long QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override
    {
        DWORD t = 0;
        DWORD n = size ? *size : 0;
        const LONG rc = RegQueryValueExW(ToHKey(key), name.c_str(), nullptr, &t, data, size ? &n : nullptr);
        if (type && (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA))
            *type = t;
        if (size && (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA))
            *size = n;
        return rc;
    }
    long DeleteValue(RegKey key, const std::wstring& name) override
    {
        return RegDeleteValueW(ToHKey(key), name.c_str());
    }
    long DeleteKey(RegKey key, const std::wstring& subKey) override
    {
        return RegDeleteKeyW(ToHKey(key), subKey.c_str());
    }
    long EnumKey(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        wchar_t buf[256]; // key names have at most 255 characters
        DWORD n = 256;
        const LONG rc = RegEnumKeyExW(ToHKey(key), index, buf, &n, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_SUCCESS)
            name->assign(buf, n);
        return rc;
    }
    long EnumValue(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        // Names are short as a rule: one call; a longer one is measured first.
        wchar_t shortName[256];
        DWORD length = 256;
        const LONG first = RegEnumValueW(ToHKey(key), index, shortName, &length, nullptr, nullptr, nullptr, nullptr);
        if (first == ERROR_SUCCESS)
            name->assign(shortName, length);
        if (first != ERROR_MORE_DATA)
            return first;
        DWORD longest = 0;
        const LONG info = RegQueryInfoKeyW(ToHKey(key), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, &longest, nullptr, nullptr, nullptr);
        if (info != ERROR_SUCCESS)
            return info;
        std::vector<wchar_t> buf(longest + 1);
        DWORD n = longest + 1;
        const LONG rc = RegEnumValueW(ToHKey(key), index, buf.data(), &n, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_SUCCESS)
            name->assign(buf.data(), n);
        return rc;
    }
    void CloseKey(RegKey key) override { RegCloseKey(ToHKey(key)); }

    bool IsKeyEmpty(RegKey key) override
    {
        DWORD subkeys = 1, values = 1;
        return RegQueryInfoKeyW(ToHKey(key), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
               subkeys == 0 && values == 0;
    }
    long EnumValueData(RegKey key, std::uint32_t index, std::wstring* name, std::uint32_t* type,
                       std::vector<std::uint8_t>* bytes) override
    {
        // Mostly one call; a longer name or value is measured first.
        std::vector<wchar_t> nameBuffer(256);
        bytes->assign(1024, 0);
        for (int attempt = 0; attempt < 4; ++attempt) {
            DWORD length = static_cast<DWORD>(nameBuffer.size());
            DWORD size = static_cast<DWORD>(bytes->size());
            DWORD t = 0;
            const LONG rc = RegEnumValueW(ToHKey(key), index, nameBuffer.data(), &length, nullptr, &t, bytes->data(),
                                          &size);
            if (rc == ERROR_SUCCESS) {
                name->assign(nameBuffer.data(), length);
                *type = t;
                bytes->resize(size);
                return rc;
            }
            if (rc != ERROR_MORE_DATA)
                return rc;
            DWORD longestName = 0, longestData = 0;
            const LONG info = RegQueryInfoKeyW(ToHKey(key), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, &longestName, &longestData, nullptr, nullptr);
            if (info != ERROR_SUCCESS)
                return info;
            nameBuffer.resize(std::max<size_t>(nameBuffer.size(), longestName + 1));
            bytes->assign(std::max<size_t>(bytes->size(), longestData + 2), 0);
        }
        return ERROR_MORE_DATA;
    }

    // One call each, where no view needs naming: these take none, and only
    // HKEY_LOCAL_MACHINE\Software has two.
    long SetValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name, std::uint32_t type,
                    const std::uint8_t* data, std::uint32_t size) override
    {
        if (root == RegRoot::LocalMachine)
            return RegistryStore::SetValueAt(root, subKey, name, type, data, size);
        return RegSetKeyValueW(RootKey(root), subKey.c_str(), name.c_str(), type, data, size);
    }
    long DeleteValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name) override
    {
        if (root == RegRoot::LocalMachine)
            return RegistryStore::DeleteValueAt(root, subKey, name);
        return RegDeleteKeyValueW(RootKey(root), subKey.c_str(), name.c_str());
    }
    long DeleteKeyAt(RegRoot root, const std::wstring& subKey, const std::wstring& name) override
    {
        if (root == RegRoot::LocalMachine)
            return RegistryStore::DeleteKeyAt(root, subKey, name);
        const std::wstring path = subKey.empty() ? name : subKey + L"\\" + name;
        return RegDeleteKeyW(RootKey(root), path.c_str());
    }
    bool MergesClassesRoot() const override
    {
        // Wine's ntdll names itself; Wine does not merge the per-user classes in.
        static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
        return !wine;
    }
};

} // namespace

RegistryStore& Win32Registry()
{
    // Built on the first call and shared from then on; callers get a reference and must not delete
    // it.
    static Win32Store store;
    return store;
}

} // namespace brellin
