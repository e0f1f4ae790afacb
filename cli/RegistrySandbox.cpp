/*
 * Copies chosen keys of a source registry into a registry held in memory, lets other work change
 * that copy, and reports the difference as a list of key changes. CopyTree reads the source and
 * fills m_copy. Start then takes a snapshot of the copy, the work runs on Store(), and Changes
 * takes a second snapshot and compares the two, so the calls need that order. Snapshots file keys
 * and values under folded names, so two spellings of one path meet in the same entry.
 */
#include "cli/RegistrySandbox.h"

#include <map>

#include "assoc/AssocScope.h"
#include "assoc/RegValue.h"

namespace brellin {

// Every key of the copy by its upper-cased full path, with its values by
// upper-cased name.
struct RegistrySandbox::State {
    // The path and the value names keep the spelling they were read with, which is what the
    // changes report; the folded forms serve as map keys.
    struct Key {
        std::wstring path;
        std::map<std::wstring, RegValueData> values;
    };
    // The map's order puts a parent before its subkeys, because a path sorts before any longer
    // path that begins with it. Changes relies on this to list created keys parents first.
    std::map<std::wstring, Key> keys;
};

namespace {

// An empty path gives the bare name, without a leading backslash. The HKEY_CURRENT_USER tree
// starts with such an empty path.
std::wstring Join(const std::wstring& path, const std::wstring& name)
{
    return path.empty() ? name : path + L"\\" + name;
}

bool ReadValue(RegistryStore& store, RegKey key, const std::wstring& name, RegValueData* out)
{
    out->name = name;
    return ReadValueExact(store, key, name, &out->type, &out->bytes) == kRegOk;
}

// Records the open key, then recurses into its subkeys. Two paths run in parallel: relative is
// what OpenKey takes below root, path is the full name that goes into the snapshot. Subkeys that
// do not open and values that cannot be read are left out.
void ReadState(RegistryStore& store, RegRoot root, RegKey key, const std::wstring& relative,
               const std::wstring& path, RegistrySandbox::State& state)
{
    RegistrySandbox::State::Key& entry = state.keys[RegistryFolded(path)];
    entry.path = path;
    std::wstring name;
    for (std::uint32_t i = 0; store.EnumValue(key, i, &name) == kRegOk; ++i) {
        RegValueData value;
        if (ReadValue(store, key, name, &value))
            entry.values[RegistryFolded(name)] = std::move(value);
    }
    std::vector<std::wstring> children;
    for (std::uint32_t i = 0; store.EnumKey(key, i, &name) == kRegOk; ++i)
        children.push_back(name);
    for (const std::wstring& child : children) {
        StoreKey sub(store);
        const std::wstring childRelative = Join(relative, child);
        if (store.OpenKey(root, childRelative, RegAccess::Read, sub.put()) == kRegOk)
            ReadState(store, root, sub.get(), childRelative, path + L"\\" + child, state);
    }
}

// Each key under the tree it really is in, not the merged HKEY_CLASSES_ROOT:
// the machine's classes as HKEY_LOCAL_MACHINE\Software\Classes, the per-user
// ones as HKEY_CURRENT_USER\Software\Classes, so that an imported change
// reaches the key the run changed, whatever per-user keys hide it.
struct Tree {
    RegRoot root;
    const wchar_t* path;
    const wchar_t* name;
};
constexpr Tree kTrees[] = {
    {RegRoot::LocalMachine, L"Software", L"HKEY_LOCAL_MACHINE\\Software"},
    {RegRoot::CurrentUser, L"", L"HKEY_CURRENT_USER"},
};

std::unique_ptr<RegistrySandbox::State> StateOf(RegistryStore& store)
{
    auto state = std::make_unique<RegistrySandbox::State>();
    for (const Tree& tree : kTrees) {
        StoreKey key(store);
        if (store.OpenKey(tree.root, tree.path, RegAccess::Read, key.put()) != kRegOk)
            continue;
        std::wstring name;
        std::vector<std::wstring> children;
        for (std::uint32_t i = 0; store.EnumKey(key.get(), i, &name) == kRegOk; ++i)
            children.push_back(name);
        // Entries start at the children; the two tree keys themselves get none.
        for (const std::wstring& child : children) {
            StoreKey sub(store);
            const std::wstring relative = Join(tree.path, child);
            if (store.OpenKey(tree.root, relative, RegAccess::Read, sub.put()) == kRegOk)
                ReadState(store, tree.root, sub.get(), relative, std::wstring(tree.name) + L"\\" + child, *state);
        }
    }
    return state;
}

// Names are not compared, since the caller pairs values by folded name: a change in the case of a
// name alone is no change.
bool SameValue(const RegValueData& a, const RegValueData& b)
{
    return a.type == b.type && a.bytes == b.bytes;
}

} // namespace

const wchar_t* RootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot:
        return L"HKEY_CLASSES_ROOT";
    case RegRoot::LocalMachine:
        return L"HKEY_LOCAL_MACHINE";
    case RegRoot::CurrentUser:
        break;
    }
    return L"HKEY_CURRENT_USER";
}

RegistrySandbox::RegistrySandbox(RegistryStore& source) : m_source(source)
{
    m_copy.SetMergesClassesRoot(source.MergesClassesRoot());
}
RegistrySandbox::~RegistrySandbox() = default;

RegistryStore& RegistrySandbox::Store()
{
    return m_copy;
}

bool RegistrySandbox::CopyTree(RegRoot root, const std::wstring& path)
{
    // The keys above it, as far as they exist.
    for (size_t slash = path.find(L'\\'); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1)) {
        // For Software\Classes\.avi the loop outlines Software and then Software\Classes; the full
        // path is left to CopyKey below. A path without a backslash skips the loop.
        const std::wstring above = path.substr(0, slash);
        StoreKey probe(m_source);
        if (m_source.OpenKey(root, above, RegAccess::Read, probe.put()) != kRegOk)
            return true;
        CopyOutline(root, above, probe.get());
    }
    StoreKey from(m_source);
    const long rc = m_source.OpenKey(root, path, RegAccess::Read, from.put());
    if (rc == kRegNotFound)
        return true;
    return rc == kRegOk && CopyKey(root, path, from.get());
}

// One unreadable value makes the result false but does not stop the others from being copied.
bool RegistrySandbox::CopyValues(RegKey from, RegKey to)
{
    bool whole = true;
    std::wstring name;
    std::vector<std::wstring> names;
    for (std::uint32_t i = 0; m_source.EnumValue(from, i, &name) == kRegOk; ++i)
        names.push_back(name);
    for (const std::wstring& valueName : names) {
        RegValueData value;
        if (ReadValue(m_source, from, valueName, &value))
            WriteValueExact(m_copy, to, valueName, value.type, value.bytes);
        else
            whole = false;
    }
    return whole;
}

void RegistrySandbox::CopyOutline(RegRoot root, const std::wstring& path, RegKey from)
{
    // Trees that share outer keys meet here: after Software\Classes\.avi, copying
    // Software\Classes\.mkv finds both outer keys in the set and returns at once.
    if (!m_outlined.insert({root, RegistryFolded(path)}).second)
        return;
    StoreKey to(m_copy);
    if (m_copy.CreateKey(root, path, to.put()) != kRegOk)
        return;
    CopyValues(from, to.get());
    // Other subkeys as empty keys: the key is not empty, so a walk that
    // deletes the keys it leaves empty keeps it here as it does there.
    std::wstring name;
    // The new keys go into the copy, so creating them does not shift the indexes of this
    // enumeration of the source.
    for (std::uint32_t i = 0; m_source.EnumKey(from, i, &name) == kRegOk; ++i) {
        StoreKey child(m_copy);
        m_copy.CreateKey(root, Join(path, name), child.put());
    }
}

bool RegistrySandbox::CopyKey(RegRoot root, const std::wstring& path, RegKey from)
{
    StoreKey to(m_copy);
    if (m_copy.CreateKey(root, path, to.put()) != kRegOk)
        return false;
    bool whole = CopyValues(from, to.get());
    std::wstring name;
    std::vector<std::wstring> children;
    for (std::uint32_t i = 0; m_source.EnumKey(from, i, &name) == kRegOk; ++i)
        children.push_back(name);
    for (const std::wstring& child : children) {
        StoreKey sub(m_source);
        const std::wstring childPath = Join(path, child);
        if (m_source.OpenKey(root, childPath, RegAccess::Read, sub.put()) != kRegOk) {
            whole = false;
            continue;
        }
        // CopyKey stands to the left of && so that it runs even when whole is already false; the
        // other way round, one failure would stop the copying of all later siblings.
        whole = CopyKey(root, childPath, sub.get()) && whole;
    }
    return whole;
}

// Belongs after the last CopyTree: a copy that refuses changes to machine keys would refuse
// CopyKey too, and a key copied after the snapshot would be reported as created.
void RegistrySandbox::Start()
{
    // What the real run would be refused, the copy refuses: a standard user
    // changes nothing of the machine's.
    m_copy.SetElevated(CanWriteMachineClasses(m_source));
    m_before = StateOf(m_copy);
}

// Compares end states, not steps: a value that was changed and then put back gives no change.
// m_before stays as it is, so a later call compares with the state at Start again.
RegChanges RegistrySandbox::Changes()
{
    // Without a call of Start the old state is empty, and each key found in the copy counts as
    // created.
    const State empty;
    const State& before = m_before ? *m_before : empty;
    const std::unique_ptr<State> after = StateOf(m_copy);
    RegChanges changes;
    auto deleted = [&](const std::wstring& upper) { return before.keys.count(upper) && !after->keys.count(upper); };
    // Deleted keys: only the topmost of a deleted tree.
    for (const auto& [upper, key] : before.keys) {
        // If .avi and .avi\shell are both gone, shell is skipped because its parent is deleted
        // too, and .avi is listed because its own parent is not.
        if (!deleted(upper) || deleted(upper.substr(0, upper.rfind(L'\\'))))
            continue;
        changes.push_back({key.path, true, {}, {}});
    }
    for (const auto& [upper, key] : after->keys) {
        const auto old = before.keys.find(upper);
        RegKeyChange change{key.path, false, {}, {}};
        for (const auto& [valueUpper, value] : key.values) {
            const bool same = old != before.keys.end() && old->second.values.count(valueUpper) &&
                              SameValue(old->second.values.at(valueUpper), value);
            if (!same)
                change.setValues.push_back(value);
        }
        if (old != before.keys.end()) {
            for (const auto& [valueUpper, value] : old->second.values)
                if (!key.values.count(valueUpper))
                    change.deletedValues.push_back(value.name);
        }
        // A new key is reported even without values, since creating it is itself the change; an
        // old key needs at least one set or deleted value.
        if (old == before.keys.end() || !change.setValues.empty() || !change.deletedValues.empty())
            changes.push_back(std::move(change));
    }
    return changes;
}

} // namespace brellin
