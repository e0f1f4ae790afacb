#include "assoc/RegisteredApplication.h"

#include <map>
#include <set>

#include "assoc/RegText.h"
#include "assoc/Registration.h"
#include "assoc/RegValue.h"
#include "assoc/RegistryNames.h"
#include "assoc/RegistryWalk.h"
#include "base/Strings.h"

namespace brellin {
namespace {

const std::wstring kProgramPrefix = kProgramKeyPrefix;
const std::wstring kFileAssociations = L"FileAssociations";
const std::wstring kRegisteredApplications = L"Software\\RegisteredApplications";
// The order matters: `texts` in UpdateSoftware follows it, and removal reads the first name to
// decide whether all of them are ours.
const wchar_t* const kCapabilityValues[] = {L"ApplicationName", L"ApplicationDescription", L"ApplicationIcon"};

// A value as read: absent (no text), or its type and text.
struct Value {
    bool present = false;
    std::uint32_t type = 0;
    std::wstring text;
    // The type counts too, so the same text stored under another type does not match and Set
    // writes it again as REG_SZ.
    bool Is(const std::wstring& wanted) const { return present && type == kRegSz && text == wanted; }
};

// One root's keys, each opened once for what is done to it, with the first
// refusal remembered.
class Keys {
public:
    Keys(RegistryStore& store, RegRoot root) : m_store(store), m_root(root) {}

    long error() const { return m_error; }
    RegistryStore& store() { return m_store; }

    // Opens for reading; false (and no refusal) when the key is not there.
    bool Open(const std::wstring& path, StoreKey& key) { return Note(m_store.OpenKey(m_root, path, RegAccess::Read, key.put())); }
    // Opens for reading and writing, creating the key when missing.
    bool Create(const std::wstring& path, StoreKey& key) { return Note(m_store.CreateKey(m_root, path, key.put())); }
    // Never creates the key, which suits removal: a missing one gives false and no refusal.
    bool OpenForWrite(const std::wstring& path, StoreKey& key)
    {
        return Note(m_store.OpenKey(m_root, path, RegAccess::Write, key.put()));
    }

    // Mostly one call: a buffer that fits every value this program writes.
    Value Read(const StoreKey& key, const std::wstring& name)
    {
        Value v;
        std::vector<std::uint8_t> data(1024);
        auto size = static_cast<std::uint32_t>(data.size());
        long rc = m_store.QueryValue(key.get(), name, &v.type, data.data(), &size);
        if (rc == kRegMoreData)
            rc = ReadValueExact(m_store, key.get(), name, &v.type, &data);
        else if (rc == kRegOk)
            data.resize(size);
        // A missing value leaves `present` false without counting as a refusal. The text is
        // decoded whatever the type is, so callers that care must check `type` themselves.
        if (Note(rc)) {
            v.present = true;
            v.text = RegBytesToText(data.data(), static_cast<std::uint32_t>(data.size()));
        }
        return v;
    }

    // Collects the names before the caller changes anything, since deleting a value during the
    // enumeration would shift the indexes. Any result but kRegOk ends the list and is not noted as
    // a refusal.
    std::vector<std::wstring> Names(const StoreKey& key)
    {
        std::vector<std::wstring> names;
        std::wstring name;
        for (std::uint32_t i = 0; m_store.EnumValue(key.get(), i, &name) == kRegOk; ++i)
            names.push_back(name);
        return names;
    }

    // Sets the REG_SZ text unless the value holds it already.
    void Set(const StoreKey& key, const std::wstring& name, const std::wstring& text, const Value& now)
    {
        // `now` must be what was read under this same name; a default Value is absent and so leads
        // to a write.
        if (now.Is(text))
            return;
        const std::vector<std::uint8_t> bytes = TextToRegBytes(text);
        // "MPlayer" makes a buffer of 16 bytes and a size of 14. The NUL just past the size is
        // there for the registry to count, the opposite of what WriteValueExact arranges.
        Note(m_store.SetValue(key.get(), name, kRegSz, bytes.data(), RegTextByteCount(bytes)));
    }
    void Delete(const StoreKey& key, const std::wstring& name) { Note(m_store.DeleteValue(key.get(), name)); }

    // Deletes path, which holds nothing that is not ours, and then its
    // parents as DeleteEmpty does.
    void DeleteOurs(const std::wstring& path, int levels)
    {
        const size_t slash = path.rfind(L'\\');
        const std::wstring parent = slash == std::wstring::npos ? L"" : path.substr(0, slash);
        StoreKey key(m_store);
        if (!OpenForWrite(parent, key) || !Note(m_store.DeleteKey(key.get(), path.substr(slash + 1))))
            return;
        key.reset();
        DeleteEmpty(parent, levels - 1);
    }

    // Deletes path and then its parents while they hold nothing, going up at
    // most `levels` keys: the keys this program would have created.
    void DeleteEmpty(std::wstring path, int levels)
    {
        for (; levels > 0; --levels) {
            {
                StoreKey key(m_store);
                if (m_store.OpenKey(m_root, path, RegAccess::Read, key.put()) != kRegOk)
                    return;
                if (!m_store.IsKeyEmpty(key.get()))
                    return;
            }
            const size_t slash = path.rfind(L'\\');
            const std::wstring parent = slash == std::wstring::npos ? L"" : path.substr(0, slash);
            StoreKey key(m_store);
            if (!OpenForWrite(parent, key) || !Note(m_store.DeleteKey(key.get(), path.substr(slash + 1))))
                return;
            path = parent;
        }
    }

private:
    // Refusals count; what is simply not there does not.
    bool Note(long rc)
    {
        // Later refusals do not replace the first. The caller gets false for a missing key or
        // value as well, and can tell the two cases apart only through error().
        if (rc != kRegOk && rc != kRegNotFound && m_error == kRegOk)
            m_error = rc;
        return rc == kRegOk;
    }

    RegistryStore& m_store;
    RegRoot m_root;
    long m_error = kRegOk;
};

// A value that a list key should hold: ".avi" with "mplayer.avi" in FileAssociations, or ".avi"
// with an empty text in SupportedTypes.
struct Entry {
    std::wstring name;
    std::wstring text;
};

// A list key (FileAssociations, SupportedTypes) made to hold exactly `wanted`
// among the values that `ours` recognises as this program's; with nothing
// wanted, our values go and so do the keys above that only they kept.
template <typename Ours>
void SyncList(Keys& keys, const std::wstring& path, const std::vector<Entry>& wanted, int levels, Ours ours)
{
    StoreKey key(keys.store());
    if (wanted.empty() ? !keys.Open(path, key) : !keys.Create(path, key))
        return;
    std::map<std::wstring, Value> now; // ours, by folded name
    const std::vector<std::wstring> names = keys.Names(key);
    for (const std::wstring& name : names) {
        Value v = keys.Read(key, name);
        if (v.present && ours(name, v))
            now[RegistryFolded(name)] = std::move(v);
    }
    std::set<std::wstring> keep;
    for (const Entry& e : wanted) {
        const std::wstring folded = RegistryFolded(e.name);
        keep.insert(folded);
        const auto it = now.find(folded);
        keys.Set(key, e.name, e.text, it == now.end() ? Value{} : it->second);
    }
    if (wanted.empty()) {
        // Nothing but ours in it: the key goes with its values at once.
        std::wstring child;
        const bool onlyOurs = !now.empty() && now.size() == names.size() &&
                              keys.store().EnumKey(key.get(), 0, &child) == kRegNoMoreItems;
        key.reset();
        if (onlyOurs && levels > 0) {
            keys.DeleteOurs(path, levels);
            return;
        }
        if (!keys.OpenForWrite(path, key))
            return;
    }
    for (const std::wstring& name : names)
        if (now.count(RegistryFolded(name)) && !keep.count(RegistryFolded(name)))
            keys.Delete(key, name);
    key.reset();
    if (wanted.empty())
        keys.DeleteEmpty(path, levels);
}

} // namespace

ApplicationRoots ApplicationRootsOf(AssocScope scope)
{
    const ClassRoot classes = ClassRootOf(scope);
    const RegRoot software = scope == AssocScope::User ? RegRoot::CurrentUser : RegRoot::LocalMachine;
    // The software prefix is empty because the paths joined to it already begin with "Software\".
    return {{classes.root, classes.prefix}, {software, L""}};
}

// For C:\My Apps\a.exe "%1" without quotes around the path, AtFirstBlank gives C:\My and
// ThroughExe gives C:\My Apps\a.exe. A quoted path comes out whole either way; if the closing
// quote is missing, everything after the opening one is taken.
std::wstring ProgramOfCommand(const std::wstring& command, UnquotedCommand cut)
{
    const size_t start = cut == UnquotedCommand::ThroughExe ? command.find_first_not_of(L' ') : 0;
    // The first test catches a command of blanks only under ThroughExe, the second an empty
    // command, which must not be indexed below.
    if (start == std::wstring::npos || start == command.size())
        return {};
    if (command[start] == L'"') {
        const size_t end = command.find(L'"', start + 1);
        return command.substr(start + 1, end == std::wstring::npos ? std::wstring::npos : end - start - 1);
    }
    if (cut == UnquotedCommand::ThroughExe) {
        // The lowered copy serves only to find the position; the result is cut from the original
        // and keeps its case.
        const size_t exe = LowerAscii(command).find(L".exe", start);
        if (exe != std::wstring::npos)
            return command.substr(start, exe + 4 - start);
    }
    // Under AtFirstBlank a command that starts with a blank gives an empty program here.
    const size_t space = command.find(L' ', start);
    return command.substr(start, space == std::wstring::npos ? std::wstring::npos : space - start);
}

namespace {

// Where one view of "Software" keeps the capabilities and the entry.
struct SoftwarePaths {
    std::wstring capabilities;
    std::wstring registeredApps;
    // The machine's RegisteredApplications is Windows' own; a per-user one
    // that losing our entry leaves empty goes like the other emptied keys.
    bool keepEmptyRegisteredApps = true;
};

bool NamesOurCapabilities(const Value& entry)
{
    return entry.present && entry.type == kRegSz && SameRegistryName(entry.text, kCapabilitiesPath);
}

bool IsOurs(const std::wstring&, const Value& v)
{
    return v.type == kRegSz && StartsWithRegistryName(v.text, kProgramPrefix);
}

// Our values of the capabilities go, the keys they leave empty, and the
// entry while it names them.
void RemoveSoftware(Keys& keys, const SoftwarePaths& paths, bool entryOurs)
{
    SyncList(keys, paths.capabilities + L"\\" + kFileAssociations, {}, 1, IsOurs);
    {
        StoreKey caps(keys.store());
        // The three values are ours while the name in them is.
        if (keys.Open(paths.capabilities, caps) && keys.Read(caps, kCapabilityValues[0]).Is(kApplicationName)) {
            caps.reset();
            if (keys.OpenForWrite(paths.capabilities, caps))
                for (const wchar_t* name : kCapabilityValues)
                    keys.Delete(caps, name);
        }
    }
    keys.DeleteEmpty(paths.capabilities, 2);
    if (entryOurs) {
        StoreKey apps(keys.store());
        if (keys.OpenForWrite(paths.registeredApps, apps))
            keys.Delete(apps, kApplicationName);
        apps.reset();
        if (!paths.keepEmptyRegisteredApps)
            keys.DeleteEmpty(paths.registeredApps, 1);
    }
}

// Capabilities, their file associations and the entry in
// RegisteredApplications. The entry is ours only while it names our
// capabilities; another program's entry of that name keeps everything of
// ours unwritten.
void UpdateSoftware(Keys& keys, const SoftwarePaths& paths, const ApplicationInfo& info,
                    const std::vector<Entry>& associations, ApplicationUpdate& result)
{
    const bool registered = !associations.empty();
    StoreKey apps(keys.store());
    if (registered)
        keys.Create(paths.registeredApps, apps);
    else
        keys.Open(paths.registeredApps, apps);
    const Value entry = apps ? keys.Read(apps, kApplicationName) : Value{};
    const bool entryOurs = NamesOurCapabilities(entry);
    if (!registered) {
        apps.reset();
        RemoveSoftware(keys, paths, entryOurs);
        return;
    }
    if (entry.present && !entryOurs) {
        result.nameTaken = true;
        return;
    }
    StoreKey caps(keys.store());
    if (keys.Create(paths.capabilities, caps)) {
        const std::wstring texts[] = {kApplicationName, info.m_description, info.m_mplayerPath + L",0"};
        for (size_t i = 0; i < std::size(kCapabilityValues); ++i)
            keys.Set(caps, kCapabilityValues[i], texts[i], keys.Read(caps, kCapabilityValues[i]));
    }
    caps.reset();
    SyncList(keys, paths.capabilities + L"\\" + kFileAssociations, associations, 3, IsOurs);
    if (apps)
        keys.Set(apps, kApplicationName, kCapabilitiesPath, entry);
}

// An earlier 32-bit build registered the player in the 32-bit view, which
// the 64-bit shell does not read; ours is now in the 64-bit view, so that
// registration goes, while its entry names our capabilities. On 32-bit
// Windows there is no such view and nothing is found.
void TakeBackView32(Keys& keys)
{
    const SoftwarePaths paths{L"Software\\Wow6432Node\\MPlayer\\Capabilities",
                              L"Software\\Wow6432Node\\RegisteredApplications", true};
    StoreKey apps(keys.store());
    if (!keys.Open(paths.registeredApps, apps) || !NamesOurCapabilities(keys.Read(apps, kApplicationName)))
        return;
    apps.reset();
    RemoveSoftware(keys, paths, true);
}

// Applications\mplayer.exe in the class root, unless its open command starts
// another program.
void UpdateApplicationKey(Keys& keys, const std::wstring& prefix, const ApplicationInfo& info,
                          const std::vector<Entry>& supported)
{
    const std::wstring app = prefix + kApplicationKey;
    const std::wstring command = app + L"\\shell\\open\\command";
    const std::wstring icon = info.m_mplayerPath + L",0";
    const bool registered = !supported.empty();
    // These entries carry no program name, so an empty REG_SZ under a name with a leading dot is
    // the only mark to go by. The open command, checked before the list is synced, settles whose
    // key this is.
    const auto ours = [](const std::wstring& name, const Value& v) {
        return v.type == kRegSz && v.text.empty() && !name.empty() && name[0] == L'.';
    };

    StoreKey key(keys.store());
    if (!registered && !keys.Open(app, key))
        return; // nothing of it there
    key.reset();
    // Registration cannot go on without the command key. Removal can: the command may be gone
    // while the icon, the name or the types are still there.
    if (registered ? !keys.Create(command, key) : !keys.Open(command, key)) {
        if (registered)
            return;
    }
    const Value existing = key ? keys.Read(key, L"") : Value{};
    // A key with no command counts as free to take. The path in `info` must be the one registered
    // earlier, or removal takes the command for another program's and leaves everything in place.
    if (existing.present && !SameRegistryName(ProgramOfCommand(existing.text), info.m_mplayerPath))
        return;

    if (registered) {
        // The quotes around the path let ProgramOfCommand find it again whole, even with blanks in
        // it.
        keys.Set(key, L"", L"\"" + info.m_mplayerPath + L"\" \"%1\"", existing);
        key.reset();
        if (keys.Create(app, key))
            keys.Set(key, L"FriendlyAppName", kApplicationName, keys.Read(key, L"FriendlyAppName"));
        key.reset();
        if (keys.Create(app + L"\\DefaultIcon", key))
            keys.Set(key, L"", icon, keys.Read(key, L""));
        key.reset();
        SyncList(keys, app + L"\\SupportedTypes", supported, 3, ours);
        return;
    }

    if (existing.present) {
        key.reset();
        if (keys.OpenForWrite(command, key))
            keys.Delete(key, L"");
    }
    key.reset();
    // Covers command, open and shell. The application key waits until the end, as the values and
    // subkeys handled below may still be in it.
    keys.DeleteEmpty(command, 3);
    SyncList(keys, app + L"\\SupportedTypes", {}, 1, ours);
    // The icon goes only if it is exactly the text that registration writes; one chosen by
    // somebody else stays.
    if (keys.Open(app + L"\\DefaultIcon", key) && keys.Read(key, L"").Is(icon)) {
        key.reset();
        if (keys.OpenForWrite(app + L"\\DefaultIcon", key))
            keys.Delete(key, L"");
    }
    key.reset();
    // Runs whether or not a value was deleted above, since a key that still holds something is
    // kept anyway.
    keys.DeleteEmpty(app + L"\\DefaultIcon", 1);
    if (keys.Open(app, key) && keys.Read(key, L"FriendlyAppName").Is(kApplicationName)) {
        key.reset();
        if (keys.OpenForWrite(app, key))
            keys.Delete(key, L"FriendlyAppName");
    }
    key.reset();
    // Two levels: mplayer.exe, then Applications, which stays as long as it holds another
    // program's key.
    keys.DeleteEmpty(app, 2);
}

} // namespace

namespace {
ApplicationUpdate UpdateIn(RegistryStore& store, const ApplicationRoots& roots, const ApplicationInfo& info,
                           const std::vector<std::wstring>& extensions);
} // namespace

ApplicationUpdate UpdateRegisteredApplication(RegistryStore& registry, const ApplicationRoots& roots,
                                              const ApplicationInfo& info, const std::vector<std::wstring>& extensions)
{
    return InWalk(registry, [&](RegistryStore& store) { return UpdateIn(store, roots, info, extensions); });
}

namespace {
ApplicationUpdate UpdateIn(RegistryStore& store, const ApplicationRoots& roots, const ApplicationInfo& info,
                           const std::vector<std::wstring>& extensions)
{
    // ".ext" names, once each: the registry does not tell case apart.
    std::vector<Entry> associations, supported;
    std::set<std::wstring> seen;
    for (const auto& extension : extensions) {
        if (!seen.insert(RegistryFolded(extension)).second)
            continue;
        associations.push_back({L"." + extension, kProgramPrefix + extension});
        supported.push_back({L"." + extension, L""});
    }

    ApplicationUpdate result;
    Keys software(store, roots.software.root);
    const std::wstring& prefix = roots.software.prefix;
    const bool machine = roots.software.root == RegRoot::LocalMachine;
    UpdateSoftware(software, {prefix + kCapabilitiesPath, prefix + kRegisteredApplications, machine}, info,
                   associations, result);
    if (machine && prefix.empty())
        TakeBackView32(software);
    Keys classes(store, roots.classes.root);
    UpdateApplicationKey(classes, roots.classes.prefix, info, supported);
    result.error = software.error() != kRegOk ? software.error() : classes.error();
    return result;
}

} // namespace

} // namespace brellin
