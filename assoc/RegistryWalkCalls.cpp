// The store calls of the walk (RegistryWalk.h); what it knows of the keys is
// kept in RegistryWalk.cpp.
#include "assoc/RegistryWalk.h"

#include "assoc/RegistryWalkEntry.h"

namespace brellin {

using namespace walkcache;

long RegistryWalk::OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key)
{
    *key = 0;
    if (m_cache == WalkCache::Off || access == RegAccess::CreateAndSet) {
        // A question of rights, asked as it stands.
        RegKey h = 0;
        const long rc = m_inner.OpenKey(root, subKey, access, &h);
        if (rc == kRegOk) {
            auto e = std::make_shared<Entry>();
            e->root = root;
            e->handle = h;
            e->detached = true;
            *key = Hand(e);
        }
        return rc;
    }
    if (!m_userClassesLearnt && root == RegRoot::CurrentUser) {
        std::wstring classPath;
        if (ClassPathOf(root, RegistryFolded(subKey), &classPath) && !classPath.empty())
            LearnUserClasses();
    }
    EntryPtr e = Lookup(root, subKey);
    if (e->state == Entry::State::Missing)
        return kRegNotFound;
    const bool needRead = access != RegAccess::Write;
    const bool needWrite = access != RegAccess::Read;
    if (!e->handle || (needRead && !e->canRead) || (needWrite && !e->canWrite)) {
        const long rc = Reopen(*e, access);
        if (rc != kRegOk)
            return rc;
    }
    *key = Hand(e);
    return kRegOk;
}

long RegistryWalk::CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key)
{
    bool isNew = false;
    return Create(root, subKey, key, &isNew);
}

long RegistryWalk::CreateKeyEx(RegRoot root, const std::wstring& subKey, RegKey* key, bool* isNew)
{
    return Create(root, subKey, key, isNew);
}

long RegistryWalk::Create(RegRoot root, const std::wstring& subKey, RegKey* key, bool* isNew)
{
    *key = 0;
    *isNew = false;
    if (m_cache == WalkCache::Off) {
        RegKey h = 0;
        const long rc = m_inner.CreateKeyEx(root, subKey, &h, isNew);
        if (rc == kRegOk) {
            auto e = std::make_shared<Entry>();
            e->root = root;
            e->handle = h;
            e->detached = true;
            *key = Hand(e);
        }
        return rc;
    }
    EntryPtr e = Lookup(root, subKey);
    if (e->handle && e->canRead && e->canWrite && e->state == Entry::State::Present) {
        *key = Hand(e);
        return kRegOk;
    }
    const Entry::State before = e->state;
    RegKey h = 0;
    // Where the walk does not know, the registry tells whether the key is new:
    // then everything below it is known to be missing.
    bool created = before == Entry::State::Missing;
    const long rc = before == Entry::State::Unknown ? m_inner.CreateKeyEx(root, subKey, &h, &created)
                                                     : m_inner.CreateKey(root, subKey, &h);
    if (rc != kRegOk) {
        if (before == Entry::State::Missing)
            Forget(e); // part of the path may be there now
        return rc;
    }
    if (e->handle)
        m_inner.CloseKey(e->handle);
    e->handle = h;
    e->canRead = e->canWrite = true;
    e->state = Entry::State::Present;
    if (created)
        e->KnowEmpty();
    if (before != Entry::State::Present)
        KeyCreated(root, e->folded);
    *isNew = created;
    *key = Hand(e);
    return kRegOk;
}

// Wine's registry makes a missing key below a missing one by creating every
// key of the path again, one call each, from the root down; a writing walk
// that does not know the parent is there creates the parent first, once, and
// learns whether it is new, and so whether the key itself can be there.
void RegistryWalk::CreateParentFirst(RegRoot root, Entry& e)
{
    const size_t slash = e.path.rfind(L'\\');
    if (m_access != WalkAccess::Write || slash == std::wstring::npos || slash == 0)
        return; // straight below the root, which is there
    const std::wstring parentPath = e.path.substr(0, slash);
    if (Lookup(root, parentPath)->state == Entry::State::Present)
        return;
    RegKey parent = 0;
    bool isNew = false;
    if (Create(root, parentPath, &parent, &isNew) != kRegOk)
        return; // the write itself gives the answer
    CloseKey(parent); // the walk keeps the registry's handle
    if (isNew && e.state == Entry::State::Unknown)
        e.state = Entry::State::Missing;
}

long RegistryWalk::WriteThrough(Entry& e, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                                std::uint32_t size)
{
    std::vector<std::uint8_t> stored = StoredBytes(type, data, size);
    const Entry::Value* now = e.Find(name);
    if (now && now->present && now->type == type && now->bytes == stored && e.canWrite)
        return kRegOk;
    const long rc = m_inner.SetValue(e.handle, name, type, data, size);
    if (rc == kRegOk) {
        e.Know(name, {true, type, std::move(stored)});
        ValueChanged(e);
    } else {
        e.Unknow(name);
    }
    return rc;
}

long RegistryWalk::SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                            std::uint32_t size)
{
    Entry* e = Held(key);
    if (!e)
        return 6; // ERROR_INVALID_HANDLE
    if (e->detached)
        return m_inner.SetValue(e->handle, name, type, data, size);
    const long rc = WriteThrough(*e, name, type, data, size);
    if (rc == kRegKeyDeleted)
        ForgetTree(e->root, e->folded);
    return rc;
}

long RegistryWalk::SetValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name, std::uint32_t type,
                              const std::uint8_t* data, std::uint32_t size)
{
    if (m_cache == WalkCache::Off)
        return RegistryStore::SetValueAt(root, subKey, name, type, data, size);
    EntryPtr e = Lookup(root, subKey);
    if (e->handle && e->canWrite) {
        const long rc = WriteThrough(*e, name, type, data, size);
        if (rc != kRegKeyDeleted)
            return rc;
        // Another program deleted it: the value goes where a missing key's would.
        ForgetTree(root, e->folded);
        e = Lookup(root, subKey);
    }
    if (e->state != Entry::State::Present)
        CreateParentFirst(root, *e);
    const Entry::State before = e->state;
    const long rc = m_inner.SetValueAt(root, subKey, name, type, data, size);
    if (rc != kRegOk) {
        if (before == Entry::State::Missing)
            Forget(e);
        else
            e->Unknow(name);
        return rc;
    }
    if (before != Entry::State::Present) {
        if (before == Entry::State::Missing)
            e->KnowEmpty();
        e->state = Entry::State::Present;
        KeyCreated(root, e->folded);
    }
    e->Know(name, {true, type, StoredBytes(type, data, size)});
    ValueChanged(*e);
    return rc;
}

long RegistryWalk::ReadIntoCache(Entry& e, const std::wstring& name)
{
    std::vector<std::uint8_t> data(kFirstReadSize);
    std::uint32_t type = 0;
    long rc = kRegMoreData;
    for (int attempt = 0; attempt < 5 && rc == kRegMoreData; ++attempt) {
        auto size = static_cast<std::uint32_t>(data.size());
        rc = m_inner.QueryValue(e.handle, name, &type, data.data(), &size);
        if (rc == kRegOk)
            data.resize(size);
        else if (rc == kRegMoreData)
            data.assign(size + 2u, 0);
    }
    if (rc == kRegOk)
        e.Know(name, {true, type, std::move(data)});
    else if (rc == kRegNotFound)
        e.Know(name, {});
    return rc;
}

long RegistryWalk::QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                              std::uint32_t* size)
{
    Entry* e = Held(key);
    if (!e)
        return 6;
    if (e->detached || !e->canRead)
        return e->handle ? m_inner.QueryValue(e->handle, name, type, data, size) : kRegKeyDeleted;
    const Entry::Value* v = e->Find(name);
    if (!v && !e->allValuesKnown) {
        const long rc = ReadIntoCache(*e, name);
        if (rc == kRegKeyDeleted) {
            // Gone under the walk's handle: as though it had not been there to open.
            ForgetTree(e->root, e->folded);
            return kRegNotFound;
        }
        if (rc != kRegOk && rc != kRegNotFound)
            return rc;
        v = e->Find(name);
    }
    if (!v || !v->present)
        return kRegNotFound;
    if (type)
        *type = v->type;
    const auto stored = static_cast<std::uint32_t>(v->bytes.size());
    if (!size)
        return data ? kInvalidParameter : kRegOk;
    if (data && *size < stored) {
        *size = stored;
        return kRegMoreData;
    }
    if (data && stored)
        std::memcpy(data, v->bytes.data(), stored);
    *size = stored;
    return kRegOk;
}

long RegistryWalk::DeleteValueThrough(Entry& e, const std::wstring& name)
{
    const Entry::Value* v = e.Find(name);
    if (e.canWrite && ((v && !v->present) || (!v && e.allValuesKnown)))
        return kRegNotFound;
    const long rc = m_inner.DeleteValue(e.handle, name);
    if (rc == kRegOk || rc == kRegNotFound)
        e.Know(name, {});
    if (rc == kRegOk)
        ValueChanged(e);
    return rc;
}

long RegistryWalk::DeleteValue(RegKey key, const std::wstring& name)
{
    Entry* e = Held(key);
    if (!e)
        return 6;
    if (e->detached)
        return m_inner.DeleteValue(e->handle, name);
    const long rc = DeleteValueThrough(*e, name);
    if (rc != kRegKeyDeleted)
        return rc;
    ForgetTree(e->root, e->folded);
    return kRegNotFound; // the value went with its key
}

long RegistryWalk::DeleteValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name)
{
    if (m_cache == WalkCache::Off)
        return RegistryStore::DeleteValueAt(root, subKey, name);
    EntryPtr e = Lookup(root, subKey);
    if (e->state == Entry::State::Missing)
        return kRegNotFound;
    // Whether the key is empty now is mostly asked next: one handle for both.
    if (!e->handle && m_access == WalkAccess::Write && Reopen(*e, RegAccess::Write) == kRegNotFound)
        return kRegNotFound;
    if (e->handle && e->canWrite) {
        const long rc = DeleteValueThrough(*e, name);
        if (rc != kRegKeyDeleted)
            return rc;
        ForgetTree(root, e->folded);
        e = Lookup(root, subKey);
    }
    const long rc = m_inner.DeleteValueAt(root, subKey, name);
    if (rc == kRegOk || rc == kRegNotFound)
        e->Know(name, {});
    if (rc == kRegOk)
        ValueChanged(*e);
    return rc;
}

long RegistryWalk::DeleteKeyThrough(Entry& parent, const std::wstring& subKey)
{
    const std::wstring path = Join(parent.path, subKey);
    if (Lookup(parent.root, path)->state == Entry::State::Missing)
        return kRegNotFound;
    const RegRoot root = parent.root;
    const long rc = m_inner.DeleteKey(parent.handle, subKey);
    if (rc == kRegOk)
        KeyGone(root, path);
    else if (rc == kRegNotFound && !(root == RegRoot::ClassesRoot && MergesClassesRoot()))
        Lookup(root, path)->state = Entry::State::Missing;
    return rc;
}

long RegistryWalk::DeleteKey(RegKey key, const std::wstring& subKey)
{
    Entry* e = Held(key);
    if (!e)
        return 6;
    if (e->detached)
        return m_inner.DeleteKey(e->handle, subKey);
    const long rc = DeleteKeyThrough(*e, subKey);
    if (rc != kRegKeyDeleted)
        return rc;
    ForgetTree(e->root, e->folded);
    return kRegNotFound;
}

long RegistryWalk::DeleteKeyAt(RegRoot root, const std::wstring& subKey, const std::wstring& name)
{
    if (m_cache == WalkCache::Off)
        return RegistryStore::DeleteKeyAt(root, subKey, name);
    const std::wstring path = Join(subKey, name);
    if (Lookup(root, path)->state == Entry::State::Missing)
        return kRegNotFound;
    EntryPtr parent = Lookup(root, subKey);
    if (parent->state == Entry::State::Missing)
        return kRegNotFound;
    if (parent->handle && parent->canWrite) {
        const long rc = DeleteKeyThrough(*parent, name);
        if (rc != kRegKeyDeleted)
            return rc;
        ForgetTree(root, parent->folded);
    }
    const long rc = m_inner.DeleteKeyAt(root, subKey, name);
    if (rc == kRegOk)
        KeyGone(root, path);
    else if (rc == kRegNotFound && !(root == RegRoot::ClassesRoot && MergesClassesRoot()))
        Lookup(root, path)->state = Entry::State::Missing;
    return rc;
}

long RegistryWalk::EnumKey(RegKey key, std::uint32_t index, std::wstring* name)
{
    Entry* e = Held(key);
    if (!e)
        return 6;
    if (!e->detached && e->allKeysKnown && e->keys.empty())
        return kRegNoMoreItems;
    const long rc = m_inner.EnumKey(e->handle, index, name);
    if (rc == kRegKeyDeleted && !e->detached)
        ForgetTree(e->root, e->folded);
    return rc;
}

// The names, types and bytes of every value, in the registry's order, in one
// pass: a key is enumerated mostly to read its values next.
bool RegistryWalk::ReadAllValues(Entry& e)
{
    std::vector<std::pair<std::wstring, Entry::Value>> read;
    for (std::uint32_t i = 0;; ++i) {
        std::wstring name;
        Entry::Value v;
        v.present = true;
        const long rc = m_inner.EnumValueData(e.handle, i, &name, &v.type, &v.bytes);
        if (rc == kRegNoMoreItems)
            break;
        if (rc != kRegOk)
            return false;
        read.emplace_back(std::move(name), std::move(v));
    }
    for (auto& [_, v] : e.values)
        v.present = false;
    e.order.clear();
    e.orderStale = false;
    e.present = read.size();
    for (auto& [name, v] : read) {
        e.order.push_back(name);
        e.values[RegistryFolded(name)] = std::move(v);
    }
    e.allValuesKnown = true;
    return true;
}

bool RegistryWalk::IsKeyEmpty(RegKey key)
{
    Entry* e = Held(key);
    if (!e)
        return false;
    if (!e->detached && e->allKeysKnown && e->allValuesKnown)
        return e->keys.empty() && e->present == 0;
    return m_inner.IsKeyEmpty(e->handle);
}

long RegistryWalk::EnumValue(RegKey key, std::uint32_t index, std::wstring* name)
{
    Entry* e = Held(key);
    if (!e)
        return 6;
    if (!e->detached && !e->allValuesKnown && index == 0 && e->canRead)
        ReadAllValues(*e);
    if (!e->detached && e->allValuesKnown) {
        const std::vector<std::wstring>& order = e->Order();
        if (index >= order.size())
            return kRegNoMoreItems;
        *name = order[index];
        return kRegOk;
    }
    const long rc = m_inner.EnumValue(e->handle, index, name);
    if (rc == kRegKeyDeleted && !e->detached)
        ForgetTree(e->root, e->folded);
    return rc;
}

void RegistryWalk::CloseKey(RegKey key)
{
    const auto it = m_handles.find(key);
    if (it == m_handles.end())
        return;
    const EntryPtr e = it->second;
    m_handles.erase(it);
    if (--e->users == 0 && e->detached && e->handle)
        m_inner.CloseKey(std::exchange(e->handle, 0));
}

} // namespace brellin
