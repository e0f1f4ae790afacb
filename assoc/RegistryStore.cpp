#include "assoc/RegistryStore.h"

#include "assoc/RegValue.h"

namespace brellin {

long RegistryStore::SetValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name, std::uint32_t type,
                               const std::uint8_t* data, std::uint32_t size)
{
    StoreKey key(*this);
    const long opened = OpenKey(root, subKey, RegAccess::Write, key.put());
    if (opened != kRegOk) {
        StoreKey created(*this);
        const long rc = CreateKey(root, subKey, created.put());
        // Creating an existing key the registry would not open for writing says
        // nothing new; the refusal to open it is the answer.
        if (rc != kRegOk)
            return opened == kRegNotFound ? rc : opened;
        created.reset();
        const long reopened = OpenKey(root, subKey, RegAccess::Write, key.put());
        if (reopened != kRegOk)
            return reopened;
    }
    return SetValue(key.get(), name, type, data, size);
}

long RegistryStore::CreateKeyEx(RegRoot root, const std::wstring& subKey, RegKey* key, bool* isNew)
{
    StoreKey existing(*this);
    const bool there = OpenKey(root, subKey, RegAccess::Read, existing.put()) != kRegNotFound;
    existing.reset();
    const long rc = CreateKey(root, subKey, key);
    *isNew = rc == kRegOk && !there;
    return rc;
}

long RegistryStore::DeleteValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name)
{
    StoreKey key(*this);
    const long opened = OpenKey(root, subKey, RegAccess::Write, key.put());
    return opened == kRegOk ? DeleteValue(key.get(), name) : opened;
}

long RegistryStore::DeleteKeyAt(RegRoot root, const std::wstring& subKey, const std::wstring& name)
{
    StoreKey key(*this);
    const long opened = OpenKey(root, subKey, RegAccess::Write, key.put());
    return opened == kRegOk ? DeleteKey(key.get(), name) : opened;
}

bool RegistryStore::IsKeyEmpty(RegKey key)
{
    std::wstring name;
    return EnumKey(key, 0, &name) == kRegNoMoreItems && EnumValue(key, 0, &name) == kRegNoMoreItems;
}

long RegistryStore::EnumValueData(RegKey key, std::uint32_t index, std::wstring* name, std::uint32_t* type,
                                  std::vector<std::uint8_t>* bytes)
{
    const long rc = EnumValue(key, index, name);
    return rc == kRegOk ? ReadValueExact(*this, key, *name, type, bytes) : rc;
}

} // namespace brellin
