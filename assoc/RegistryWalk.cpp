#include "assoc/RegistryWalk.h"

#include <cstring>
#include <set>
#include <vector>

#include "assoc/RegistryNames.h"

namespace brellin {
namespace {

constexpr long kInvalidParameter = 87; // ERROR_INVALID_PARAMETER
// A first read that fits every value this program writes.
constexpr std::uint32_t kFirstReadSize = 1024;

bool IsText(std::uint32_t type)
{
    return type == kRegSz || type == 2 /* REG_EXPAND_SZ */ || type == 7 /* REG_MULTI_SZ */;
}

// What the registry keeps of a write: text is read one unit past the size,
// and a NUL found there after a non-NUL last unit is kept too.
std::vector<std::uint8_t> StoredBytes(std::uint32_t type, const std::uint8_t* data, std::uint32_t size)
{
    if (!data)
        return {};
    if (IsText(type) && size >= 2) {
        const auto unitAt = [&](std::uint32_t i) { return data[2 * i] | (data[2 * i + 1] << 8); };
        const std::uint32_t units = size / 2;
        if (unitAt(units - 1) != 0 && unitAt(units) == 0)
            size += 2;
    }
    return {data, data + size};
}

std::wstring Parent(const std::wstring& folded)
{
    const size_t slash = folded.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folded.substr(0, slash);
}

std::wstring Join(const std::wstring& path, const std::wstring& name)
{
    if (name.empty())
        return path;
    return path.empty() ? name : path + L"\\" + name;
}

const std::wstring kClassesFolded = L"SOFTWARE\\CLASSES";

// The class key a key of HKCR, HKCU\Software\Classes or HKLM\Software\Classes is.
bool ClassPathOf(RegRoot root, const std::wstring& folded, std::wstring* classPath)
{
    if (root == RegRoot::ClassesRoot) {
        *classPath = folded;
        return true;
    }
    if (folded == kClassesFolded) {
        classPath->clear();
        return true;
    }
    if (folded.size() > kClassesFolded.size() && folded.compare(0, kClassesFolded.size(), kClassesFolded) == 0 &&
        folded[kClassesFolded.size()] == L'\\') {
        *classPath = folded.substr(kClassesFolded.size() + 1);
        return true;
    }
    return false;
}

} // namespace

struct RegistryWalk::Entry {
    struct Value {
        bool present = false;
        std::uint32_t type = 0;
        std::vector<std::uint8_t> bytes;
    };
    enum class State { Unknown, Missing, Present };

    RegRoot root = RegRoot::ClassesRoot;
    std::wstring path;   // as first asked for
    std::wstring folded; // as the registry compares it
    State state = State::Unknown;
    RegKey handle = 0;
    bool canRead = false;
    bool canWrite = false;
    bool writeRefused = false; // opening for writing was refused: read-only from here
    bool detached = false;     // no longer the walk's view of the key: calls go straight on
    // Created by the walk where nothing was: every subkey and value known.
    bool allKeysKnown = false;
    std::set<std::wstring> keys; // folded names of the subkeys, when all are known
    bool allValuesKnown = false;
    std::unordered_map<std::wstring, Value> values; // by folded name
    // The names of the values, when all are known, in the registry's order;
    // a deleted one stays until the next enumeration, so that deleting
    // thousands costs no more per value than deleting a few.
    std::vector<std::wstring> order;
    size_t present = 0; // values present, when all are known
    bool orderStale = false;
    int users = 0;      // handles that callers hold

    Value* Find(const std::wstring& name)
    {
        const auto it = values.find(RegistryFolded(name));
        return it == values.end() ? nullptr : &it->second;
    }
    void Know(const std::wstring& name, Value value)
    {
        const std::wstring key = RegistryFolded(name);
        if (allValuesKnown) {
            const auto it = values.find(key);
            const bool was = it != values.end() && it->second.present;
            if (!was && value.present) {
                order.push_back(name);
                ++present;
            } else if (was && !value.present) {
                --present;
                orderStale = true;
            }
        }
        values[key] = std::move(value);
    }
    // The names of the values present, each once, where it was last added.
    const std::vector<std::wstring>& Order()
    {
        if (!orderStale)
            return order;
        std::vector<std::wstring> kept;
        std::set<std::wstring> seen;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const std::wstring key = RegistryFolded(*it);
            const auto v = values.find(key);
            if (v != values.end() && v->second.present && seen.insert(key).second)
                kept.push_back(*it);
        }
        order.assign(kept.rbegin(), kept.rend());
        orderStale = false;
        return order;
    }
    void Unknow(const std::wstring& name)
    {
        values.erase(RegistryFolded(name));
        allValuesKnown = false;
        order.clear();
        present = 0;
    }
    void ForgetContents()
    {
        values.clear();
        order.clear();
        present = 0;
        orderStale = false;
        allValuesKnown = false;
        keys.clear();
        allKeysKnown = false;
    }
    void KnowEmpty()
    {
        ForgetContents();
        allKeysKnown = allValuesKnown = true;
    }
};

RegistryWalk::RegistryWalk(RegistryStore& inner, WalkAccess access, WalkCache cache)
    : m_inner(inner), m_access(access), m_cache(cache)
{
}

RegistryWalk::~RegistryWalk()
{
    for (auto& [_, entry] : m_handles)
        if (entry->detached && entry->handle)
            m_inner.CloseKey(std::exchange(entry->handle, 0));
    m_handles.clear();
    for (auto& [_, entry] : m_entries)
        if (entry->handle)
            m_inner.CloseKey(std::exchange(entry->handle, 0));
}

size_t RegistryWalk::OpenRegistryKeys() const
{
    std::set<const Entry*> open;
    for (const auto& [_, entry] : m_entries)
        if (entry->handle)
            open.insert(entry.get());
    for (const auto& [_, entry] : m_handles)
        if (entry->handle)
            open.insert(entry.get());
    return open.size();
}

RegistryWalk::EntryPtr RegistryWalk::Found(RegRoot root, const std::wstring& folded) const
{
    const auto it = m_entries.find({root, folded});
    return it == m_entries.end() ? nullptr : it->second;
}

RegistryWalk::EntryPtr RegistryWalk::Lookup(RegRoot root, const std::wstring& path)
{
    const std::wstring folded = RegistryFolded(path);
    if (EntryPtr e = Found(root, folded))
        return e;
    auto e = std::make_shared<Entry>();
    e->root = root;
    e->path = path;
    e->folded = folded;
    // Below a missing key nothing is there either, nor a subkey that a key
    // whose subkeys are all known does not have.
    for (std::wstring below = folded; !below.empty();) {
        const std::wstring above = Parent(below);
        const EntryPtr a = Found(root, above);
        if (a && a->state == Entry::State::Missing) {
            e->state = Entry::State::Missing;
            break;
        }
        if (a && a->allKeysKnown) {
            const std::wstring name = above.empty() ? below : below.substr(above.size() + 1);
            if (!a->keys.count(name))
                e->state = Entry::State::Missing;
            break;
        }
        below = above;
    }
    m_entries.emplace(Id{root, folded}, e);
    return e;
}

RegKey RegistryWalk::Hand(const EntryPtr& entry)
{
    const RegKey id = m_nextHandle;
    m_nextHandle += 4;
    ++entry->users;
    m_handles.emplace(id, entry);
    return id;
}

RegistryWalk::Entry* RegistryWalk::Held(RegKey key) const
{
    const auto it = m_handles.find(key);
    return it == m_handles.end() ? nullptr : it->second.get();
}

void RegistryWalk::Forget(const EntryPtr& entry)
{
    m_entries.erase({entry->root, entry->folded});
    entry->detached = true;
    entry->ForgetContents();
    if (entry->users == 0 && entry->handle)
        m_inner.CloseKey(std::exchange(entry->handle, 0));
}

void RegistryWalk::ForgetTree(RegRoot root, const std::wstring& folded)
{
    std::vector<EntryPtr> gone;
    if (EntryPtr e = Found(root, folded))
        gone.push_back(e);
    const std::wstring below = folded.empty() ? std::wstring() : folded + L"\\";
    for (auto it = m_entries.lower_bound({root, below}); it != m_entries.end() && it->first.first == root; ++it) {
        if (it->first.second.compare(0, below.size(), below) != 0)
            break;
        if (it->first.second != folded)
            gone.push_back(it->second);
    }
    for (const EntryPtr& e : gone)
        Forget(e);
}

namespace {
// The other views in which a class key shows: Windows' merged
// HKEY_CLASSES_ROOT is both trees; Wine's is the machine's alone.
std::vector<std::pair<RegRoot, std::wstring>> AliasesOf(RegRoot root, const std::wstring& folded, bool merged)
{
    std::vector<std::pair<RegRoot, std::wstring>> out;
    std::wstring classPath;
    if (!ClassPathOf(root, folded, &classPath))
        return out;
    const std::wstring under = classPath.empty() ? kClassesFolded : kClassesFolded + L"\\" + classPath;
    const std::pair<RegRoot, std::wstring> views[] = {
        {RegRoot::ClassesRoot, classPath}, {RegRoot::LocalMachine, under}, {RegRoot::CurrentUser, under}};
    const auto related = [&](RegRoot a, RegRoot b) {
        if (merged)
            return true;
        return a != RegRoot::CurrentUser && b != RegRoot::CurrentUser;
    };
    for (const auto& view : views)
        if (view.first != root && related(root, view.first))
            out.push_back(view);
    return out;
}
} // namespace

void RegistryWalk::ValueChanged(const Entry& e)
{
    for (const auto& [root, folded] : AliasesOf(e.root, e.folded, MergesClassesRoot()))
        if (EntryPtr alias = Found(root, folded))
            Forget(alias);
}

void RegistryWalk::MarkAbove(RegRoot root, const std::wstring& folded)
{
    for (std::wstring below = folded; !below.empty();) {
        const std::wstring above = Parent(below);
        if (EntryPtr a = Found(root, above)) {
            if (a->state == Entry::State::Missing)
                Forget(a);
            else if (a->allKeysKnown)
                a->keys.insert(above.empty() ? below : below.substr(above.size() + 1));
        }
        below = above;
    }
}

void RegistryWalk::KeyCreated(RegRoot root, const std::wstring& folded)
{
    MarkAbove(root, folded);
    for (const auto& [aliasRoot, aliasFolded] : AliasesOf(root, folded, MergesClassesRoot())) {
        ForgetTree(aliasRoot, aliasFolded);
        MarkAbove(aliasRoot, aliasFolded);
    }
}

void RegistryWalk::KeyGone(RegRoot root, const std::wstring& path)
{
    const std::wstring folded = RegistryFolded(path);
    ForgetTree(root, folded);
    for (const auto& [aliasRoot, aliasFolded] : AliasesOf(root, folded, MergesClassesRoot()))
        ForgetTree(aliasRoot, aliasFolded);
    const std::wstring above = Parent(folded);
    if (EntryPtr a = Found(root, above); a && a->allKeysKnown)
        a->keys.erase(above.empty() ? folded : folded.substr(above.size() + 1));
    // Through the merged classes the machine's key may show where the per-user one was.
    if (root == RegRoot::ClassesRoot && MergesClassesRoot())
        return;
    Lookup(root, path)->state = Entry::State::Missing;
}

long RegistryWalk::Reopen(Entry& e, RegAccess access)
{
    const bool read = true;
    bool write = access != RegAccess::Read || e.canWrite;
    // A key a writing walk reads is mostly changed next: one handle for both.
    if (m_access == WalkAccess::Write && !e.writeRefused)
        write = true;
    RegAccess mask = read && write ? RegAccess::ReadWrite : read ? RegAccess::Read : RegAccess::Write;
    RegKey h = 0;
    long rc = m_inner.OpenKey(e.root, e.path, mask, &h);
    if (rc == kRegAccessDenied && mask == RegAccess::ReadWrite && access == RegAccess::Read && !e.canWrite) {
        e.writeRefused = true;
        mask = RegAccess::Read;
        rc = m_inner.OpenKey(e.root, e.path, mask, &h);
    }
    if (rc == kRegNotFound) {
        ForgetTree(e.root, e.folded);
        Lookup(e.root, e.path)->state = Entry::State::Missing;
        return rc;
    }
    if (rc != kRegOk)
        return rc;
    if (e.handle)
        m_inner.CloseKey(e.handle);
    e.handle = h;
    e.canRead = mask != RegAccess::Write;
    e.canWrite = mask != RegAccess::Read;
    e.state = Entry::State::Present;
    return rc;
}

// Most class keys a walk looks for per user are not there, one look per row:
// the per-user classes are listed once instead, where they are few.
void RegistryWalk::LearnUserClasses()
{
    m_userClassesLearnt = true;
    constexpr std::uint32_t kFew = 32;
    EntryPtr classes = Lookup(RegRoot::CurrentUser, L"Software\\Classes");
    if (classes->state == Entry::State::Missing || (!classes->handle && Reopen(*classes, RegAccess::Read) != kRegOk))
        return;
    std::set<std::wstring> names;
    for (std::uint32_t i = 0;; ++i) {
        std::wstring name;
        const long rc = i == 0 && m_inner.IsKeyEmpty(classes->handle) ? kRegNoMoreItems
                                                                       : m_inner.EnumKey(classes->handle, i, &name);
        if (rc == kRegNoMoreItems)
            break;
        if (rc != kRegOk || i == kFew)
            return;
        names.insert(RegistryFolded(name));
    }
    classes->keys = std::move(names);
    classes->allKeysKnown = true;
}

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
    *key = 0;
    if (m_cache == WalkCache::Off) {
        RegKey h = 0;
        const long rc = m_inner.CreateKey(root, subKey, &h);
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
    const long rc = m_inner.CreateKey(root, subKey, &h);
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
    if (before == Entry::State::Missing)
        e->KnowEmpty();
    if (before != Entry::State::Present)
        KeyCreated(root, e->folded);
    *key = Hand(e);
    return kRegOk;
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
