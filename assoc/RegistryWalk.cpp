#include "assoc/RegistryWalk.h"

#include "assoc/RegistryWalkEntry.h"

namespace brellin {

using namespace walkcache;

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

} // namespace brellin
