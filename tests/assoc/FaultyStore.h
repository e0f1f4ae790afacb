#pragma once
// A store that passes every call on to another store, for tests that need a
// registry going wrong at a chosen moment:
//   FaultyStore faulty(store());
//   faulty.failAt = 7;                          // the 7th operation fails
//   faulty.before = [&](const StoreCall& c) {   // runs before every operation
//       if (c.index == 12) DeleteTree(store(), RegRoot::ClassesRoot, L".avi");
//   };
//   RegisterMediaFormat(faulty, ...);
//   faulty.calls  // what was asked, on which key, and what it gave
// Operations are counted from 1; closing a key is not an operation and never fails.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "assoc/ForwardingStore.h"

namespace brellin::test {

enum class StoreOp { Open, Create, SetValue, QueryValue, DeleteValue, DeleteKey, EnumKey, EnumValue };

struct StoreCall {
    int index = 0;
    StoreOp op = StoreOp::Open;
    RegRoot root = RegRoot::ClassesRoot;
    std::wstring path; // the key opened, or the key of the handle used
    std::wstring name; // the value name, or the subkey deleted
    long rc = kRegOk;  // what the call gave; unset when `before` sees it
    bool injected = false;
};

class FaultyStore final : public ForwardingStore {
public:
    using ForwardingStore::ForwardingStore;

    int failAt = 0; // 0: nothing fails
    long failWith = kRegAccessDenied;
    std::function<void(const StoreCall&)> before;
    std::vector<StoreCall> calls;

    int OperationCount() const { return static_cast<int>(calls.size()); }

    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override
    {
        *key = 0;
        const long rc = Run(Call(StoreOp::Open, root, subKey),
                            [&] { return ForwardingStore::OpenKey(root, subKey, access, key); });
        if (rc == kRegOk)
            m_keys[*key] = {root, subKey};
        return rc;
    }
    long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override
    {
        *key = 0;
        const long rc =
            Run(Call(StoreOp::Create, root, subKey), [&] { return ForwardingStore::CreateKey(root, subKey, key); });
        if (rc == kRegOk)
            m_keys[*key] = {root, subKey};
        return rc;
    }
    long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t size) override
    {
        return Run(On(key, StoreOp::SetValue, name),
                   [&] { return ForwardingStore::SetValue(key, name, type, data, size); });
    }
    long QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override
    {
        return Run(On(key, StoreOp::QueryValue, name),
                   [&] { return ForwardingStore::QueryValue(key, name, type, data, size); });
    }
    long DeleteValue(RegKey key, const std::wstring& name) override
    {
        return Run(On(key, StoreOp::DeleteValue, name), [&] { return ForwardingStore::DeleteValue(key, name); });
    }
    long DeleteKey(RegKey key, const std::wstring& subKey) override
    {
        return Run(On(key, StoreOp::DeleteKey, subKey), [&] { return ForwardingStore::DeleteKey(key, subKey); });
    }
    long EnumKey(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        return Run(On(key, StoreOp::EnumKey, L""), [&] { return ForwardingStore::EnumKey(key, index, name); });
    }
    long EnumValue(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        return Run(On(key, StoreOp::EnumValue, L""), [&] { return ForwardingStore::EnumValue(key, index, name); });
    }
    void CloseKey(RegKey key) override
    {
        m_keys.erase(key);
        ForwardingStore::CloseKey(key);
    }

private:
    static StoreCall Call(StoreOp op, RegRoot root, const std::wstring& path, const std::wstring& name = L"")
    {
        StoreCall call;
        call.op = op;
        call.root = root;
        call.path = path;
        call.name = name;
        return call;
    }
    StoreCall On(RegKey key, StoreOp op, const std::wstring& name) const
    {
        const auto it = m_keys.find(key);
        if (it == m_keys.end())
            return Call(op, RegRoot::ClassesRoot, L"", name);
        return Call(op, it->second.first, it->second.second, name);
    }
    template <class Pass>
    long Run(StoreCall call, Pass pass)
    {
        call.index = OperationCount() + 1;
        if (before)
            before(call);
        call.injected = call.index == failAt;
        call.rc = call.injected ? failWith : pass();
        calls.push_back(call);
        return call.rc;
    }

    std::map<RegKey, std::pair<RegRoot, std::wstring>> m_keys;
};

} // namespace brellin::test
