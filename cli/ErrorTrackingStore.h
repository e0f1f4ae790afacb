#pragma once
// Passes every call on to another store and remembers the last error that
// means a refusal (not "not found" or "no more items"), so that a format that
// failed can be named with the system's reason.
#include "assoc/RegistryStore.h"

namespace brellin {

class ErrorTrackingStore final : public RegistryStore {
public:
    explicit ErrorTrackingStore(RegistryStore& inner) : m_inner(inner) {}

    void Reset() { m_lastError = kRegOk; }
    long LastError() const { return m_lastError; }

    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override
    {
        return Track(m_inner.OpenKey(root, subKey, access, key));
    }
    long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override
    {
        return Track(m_inner.CreateKey(root, subKey, key));
    }
    long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t size) override
    {
        return Track(m_inner.SetValue(key, name, type, data, size));
    }
    long QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override
    {
        return Track(m_inner.QueryValue(key, name, type, data, size));
    }
    long DeleteValue(RegKey key, const std::wstring& name) override { return Track(m_inner.DeleteValue(key, name)); }
    long DeleteKey(RegKey key, const std::wstring& subKey) override { return Track(m_inner.DeleteKey(key, subKey)); }
    long EnumKey(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        return Track(m_inner.EnumKey(key, index, name));
    }
    long EnumValue(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        return Track(m_inner.EnumValue(key, index, name));
    }
    void CloseKey(RegKey key) override { m_inner.CloseKey(key); }

private:
    long Track(long rc)
    {
        if (rc != kRegOk && rc != kRegNotFound && rc != kRegNoMoreItems && rc != kRegMoreData)
            m_lastError = rc;
        return rc;
    }

    RegistryStore& m_inner;
    long m_lastError = kRegOk;
};

} // namespace brellin
