#pragma once
// The registry for the length of one walk (the dialog's Associate, a writing
// brellinc command or its dry run, restore, the registered application): a
// store over the real one in which each key is opened once, with the access
// the walk needs, and stays open until the walk ends or the key is deleted;
// a value is read once; a value whose bytes the walk knows is written only
// where they differ; a key known to be missing answers without a call. Every
// change reaches the registry at once and in the order asked: nothing waits.
//   RegistryWalk walk(store);
//   RegisterMediaFormat(walk, fs, settings, ...);   // every call of the walk through `walk`
// Code that may run inside a walk or alone takes one only when it is alone:
//   InWalk(store, [&](RegistryStore& walk) { ... });
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "assoc/RegistryStore.h"

namespace brellin {

// Read: only reads are expected (the probe), so keys open for reading alone.
enum class WalkAccess { Read, Write };
// Off passes every call straight on, as the engine ran before walks had a
// session: the old path, for comparing the two.
enum class WalkCache { On, Off };

class RegistryWalk final : public RegistryStore {
public:
    explicit RegistryWalk(RegistryStore& inner, WalkAccess access = WalkAccess::Write, WalkCache cache = WalkCache::On);
    ~RegistryWalk() override;
    RegistryWalk(const RegistryWalk&) = delete;
    RegistryWalk& operator=(const RegistryWalk&) = delete;

    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override;
    long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override;
    long CreateKeyEx(RegRoot root, const std::wstring& subKey, RegKey* key, bool* isNew) override;
    long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t size) override;
    long QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override;
    long DeleteValue(RegKey key, const std::wstring& name) override;
    long DeleteKey(RegKey key, const std::wstring& subKey) override;
    long EnumKey(RegKey key, std::uint32_t index, std::wstring* name) override;
    long EnumValue(RegKey key, std::uint32_t index, std::wstring* name) override;
    void CloseKey(RegKey key) override;
    long SetValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name, std::uint32_t type,
                    const std::uint8_t* data, std::uint32_t size) override;
    long DeleteValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name) override;
    long DeleteKeyAt(RegRoot root, const std::wstring& subKey, const std::wstring& name) override;
    bool IsKeyEmpty(RegKey key) override;
    bool MergesClassesRoot() const override { return m_inner.MergesClassesRoot(); }

    // Keys held open in the registry now; all are closed when the walk ends.
    size_t OpenRegistryKeys() const;

    struct Entry;

private:
    using EntryPtr = std::shared_ptr<Entry>;
    using Id = std::pair<RegRoot, std::wstring>; // root and folded path

    EntryPtr Lookup(RegRoot root, const std::wstring& path);
    EntryPtr Found(RegRoot root, const std::wstring& folded) const;
    RegKey Hand(const EntryPtr& entry);
    Entry* Held(RegKey key) const;
    long Reopen(Entry& e, RegAccess access);
    long Create(RegRoot root, const std::wstring& subKey, RegKey* key, bool* isNew);
    void CreateParentFirst(RegRoot root, Entry& e);
    long ReadIntoCache(Entry& e, const std::wstring& name);
    bool ReadAllValues(Entry& e);
    void LearnUserClasses();
    long WriteThrough(Entry& e, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                      std::uint32_t size);
    long DeleteValueThrough(Entry& e, const std::wstring& name);
    long DeleteKeyThrough(Entry& parent, const std::wstring& subKey);

    void Forget(const EntryPtr& entry);
    void ForgetTree(RegRoot root, const std::wstring& folded);
    // What another view of the same class key may show differently now.
    void ValueChanged(const Entry& e);
    void KeyCreated(RegRoot root, const std::wstring& folded);
    void KeyGone(RegRoot root, const std::wstring& path);
    void MarkAbove(RegRoot root, const std::wstring& folded);

    RegistryStore& m_inner;
    WalkAccess m_access;
    WalkCache m_cache;
    std::map<Id, EntryPtr> m_entries;
    std::unordered_map<RegKey, EntryPtr> m_handles; // what callers hold
    RegKey m_nextHandle = 0x40000000;
    bool m_userClassesLearnt = false;
};

// Runs `work` on a walk over `store`, or on `store` itself when it is a walk already.
template <typename Work>
decltype(auto) InWalk(RegistryStore& store, Work&& work, WalkAccess access = WalkAccess::Write)
{
    if (auto* walk = dynamic_cast<RegistryWalk*>(&store))
        return work(static_cast<RegistryStore&>(*walk));
    RegistryWalk walk(store, access);
    return work(static_cast<RegistryStore&>(walk));
}

} // namespace brellin
