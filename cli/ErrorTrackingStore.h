/*
 * The overridden calls that return a code hand it to Track, which gives it back unchanged and
 * notes it if it is a refusal. A caller puts Reset before a piece of work and LastError after it.
 * Success does not clear an older error, so without Reset one format's refusal would still stand
 * for the next.
 */
#pragma once
// Passes every call on to another store and remembers the last error that
// means a refusal (not "not found" or "no more items"), so that a format that
// failed can be named with the system's reason.
#include "assoc/ForwardingStore.h"

namespace brellin {

class ErrorTrackingStore final : public ForwardingStore {
public:
    using ForwardingStore::ForwardingStore;

    void Reset() { m_lastError = kRegOk; }
    // The latest refusal since Reset, not the first; kRegOk when there was none. Later work in the
    // same span can therefore replace the code of the call that failed first.
    long LastError() const { return m_lastError; }

    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override
    {
        return Track(ForwardingStore::OpenKey(root, subKey, access, key));
    }
    long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override
    {
        return Track(ForwardingStore::CreateKey(root, subKey, key));
    }
    long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t size) override
    {
        return Track(ForwardingStore::SetValue(key, name, type, data, size));
    }
    long QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override
    {
        return Track(ForwardingStore::QueryValue(key, name, type, data, size));
    }
    long DeleteValue(RegKey key, const std::wstring& name) override
    {
        return Track(ForwardingStore::DeleteValue(key, name));
    }
    long DeleteKey(RegKey key, const std::wstring& subKey) override
    {
        return Track(ForwardingStore::DeleteKey(key, subKey));
    }
    long EnumKey(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        return Track(ForwardingStore::EnumKey(key, index, name));
    }
    long EnumValue(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        return Track(ForwardingStore::EnumValue(key, index, name));
    }
    // Passed on as one call each, as the registry makes them.
    long CreateKeyEx(RegRoot root, const std::wstring& subKey, RegKey* key, bool* isNew) override
    {
        // Inner() is called directly here and in the combined calls below, so the one result of
        // the whole operation is tracked.
        return Track(Inner().CreateKeyEx(root, subKey, key, isNew));
    }
    long SetValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name, std::uint32_t type,
                    const std::uint8_t* data, std::uint32_t size) override
    {
        return Track(Inner().SetValueAt(root, subKey, name, type, data, size));
    }
    long DeleteValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name) override
    {
        return Track(Inner().DeleteValueAt(root, subKey, name));
    }
    long DeleteKeyAt(RegRoot root, const std::wstring& subKey, const std::wstring& name) override
    {
        return Track(Inner().DeleteKeyAt(root, subKey, name));
    }
    // Answers with a bool and has no code to track; a failure inside it does not show in
    // LastError.
    bool IsKeyEmpty(RegKey key) override { return Inner().IsKeyEmpty(key); }
    long EnumValueData(RegKey key, std::uint32_t index, std::wstring* name, std::uint32_t* type,
                       std::vector<std::uint8_t>* bytes) override
    {
        return Track(Inner().EnumValueData(key, index, name, type, bytes));
    }

private:
    long Track(long rc)
    {
        // These codes are ordinary answers when a key is probed, an enumeration ends or a buffer
        // is too small. If they counted, they would hide the real reason: after a delete refused
        // with 5 (access denied), an enumeration that runs to its end leaves LastError at 5.
        if (rc != kRegOk && rc != kRegNotFound && rc != kRegNoMoreItems && rc != kRegMoreData)
            m_lastError = rc;
        return rc;
    }

    long m_lastError = kRegOk;
};

} // namespace brellin
