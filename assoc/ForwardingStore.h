#pragma once
// A store that passes every call on to another one unchanged: the base of the
// stores that watch, refuse or break some calls, which override only those.
// The path operations (SetValueAt, ...) are not passed on but made of the
// plain calls, so that a store watching those sees every step; a store that
// only counts or notes results may pass them on itself.
//   class CountingStore final : public ForwardingStore {
//   public:
//       using ForwardingStore::ForwardingStore;
//       long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
//                     std::uint32_t size) override
//       {
//           ++sets;
//           return ForwardingStore::SetValue(key, name, type, data, size);
//       }
//       int sets = 0;
//   };
#include "assoc/RegistryStore.h"

namespace brellin {

class ForwardingStore : public RegistryStore {
public:
    explicit ForwardingStore(RegistryStore& inner) : m_inner(inner) {}

    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override
    {
        return m_inner.OpenKey(root, subKey, access, key);
    }
    long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override
    {
        return m_inner.CreateKey(root, subKey, key);
    }
    long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t size) override
    {
        return m_inner.SetValue(key, name, type, data, size);
    }
    long QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override
    {
        return m_inner.QueryValue(key, name, type, data, size);
    }
    long DeleteValue(RegKey key, const std::wstring& name) override { return m_inner.DeleteValue(key, name); }
    long DeleteKey(RegKey key, const std::wstring& subKey) override { return m_inner.DeleteKey(key, subKey); }
    long EnumKey(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        return m_inner.EnumKey(key, index, name);
    }
    long EnumValue(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        return m_inner.EnumValue(key, index, name);
    }
    void CloseKey(RegKey key) override { m_inner.CloseKey(key); }
    bool MergesClassesRoot() const override { return m_inner.MergesClassesRoot(); }

protected:
    RegistryStore& Inner() { return m_inner; }

private:
    RegistryStore& m_inner;
};

} // namespace brellin
