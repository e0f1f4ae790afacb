#include "assoc/RegisteredApplication.h"

#include <set>

#include "assoc/MemoryRegistry.h"
#include "assoc/RegText.h"
#include "assoc/RegValue.h"
#include "base/Strings.h"

namespace brellin {
namespace {

const std::wstring kProgramPrefix = L"mplayer.";
const std::wstring kFileAssociations = L"FileAssociations";
const std::wstring kRegisteredApplications = L"Software\\RegisteredApplications";
const std::wstring kApplicationKey = L"Applications\\mplayer.exe";
const wchar_t* const kCapabilityValues[] = {L"ApplicationName", L"ApplicationDescription", L"ApplicationIcon"};

struct Value {
    std::wstring name;
    std::uint32_t type = 0;
    std::wstring text;
};

// One root's keys, with the failures of writes remembered.
class Keys {
public:
    Keys(RegistryStore& store, RegRoot root) : m_store(store), m_root(root) {}

    bool ok() const { return m_ok; }

    std::vector<Value> ValuesOf(const std::wstring& path)
    {
        std::vector<Value> values;
        StoreKey key(m_store);
        if (m_store.OpenKey(m_root, path, RegAccess::Read, key.put()) != kRegOk)
            return values;
        std::wstring name;
        for (std::uint32_t i = 0; m_store.EnumValue(key.get(), i, &name) == kRegOk; ++i)
            values.push_back({name, 0, {}});
        for (Value& v : values)
            ReadText(key, v.name, &v.type, &v.text);
        return values;
    }

    bool Read(const std::wstring& path, const std::wstring& name, std::wstring* text)
    {
        StoreKey key(m_store);
        std::uint32_t type = 0;
        return m_store.OpenKey(m_root, path, RegAccess::Read, key.put()) == kRegOk &&
               ReadText(key, name, &type, text);
    }

    // Sets every (name, text) pair as REG_SZ and deletes the names in `stale`.
    void Write(const std::wstring& path, const std::vector<std::pair<std::wstring, std::wstring>>& values,
               const std::vector<std::wstring>& stale = {})
    {
        StoreKey key(m_store);
        if (m_store.CreateKey(m_root, path, key.put()) != kRegOk) {
            m_ok = false;
            return;
        }
        for (const auto& name : stale)
            m_store.DeleteValue(key.get(), name);
        for (const auto& [name, text] : values) {
            const std::vector<std::uint8_t> bytes = TextToRegBytes(text);
            if (m_store.SetValue(key.get(), name, kRegSz, bytes.data(), RegTextByteCount(bytes)) != kRegOk)
                m_ok = false;
        }
    }

    void Delete(const std::wstring& path, const std::vector<std::wstring>& names)
    {
        StoreKey key(m_store);
        if (names.empty() || m_store.OpenKey(m_root, path, RegAccess::Write, key.put()) != kRegOk)
            return;
        for (const auto& name : names)
            m_store.DeleteValue(key.get(), name);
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
                std::wstring name;
                if (m_store.EnumKey(key.get(), 0, &name) != kRegNoMoreItems ||
                    m_store.EnumValue(key.get(), 0, &name) != kRegNoMoreItems)
                    return;
            }
            const size_t slash = path.rfind(L'\\');
            const std::wstring parent = slash == std::wstring::npos ? L"" : path.substr(0, slash);
            StoreKey key(m_store);
            if (m_store.OpenKey(m_root, parent, RegAccess::Write, key.put()) != kRegOk ||
                m_store.DeleteKey(key.get(), path.substr(slash + 1)) != kRegOk)
                return;
            path = parent;
        }
    }

private:
    bool ReadText(const StoreKey& key, const std::wstring& name, std::uint32_t* type, std::wstring* text)
    {
        std::vector<std::uint8_t> data;
        if (ReadValueExact(m_store, key.get(), name, type, &data) != kRegOk)
            return false;
        *text = RegBytesToText(data.data(), static_cast<std::uint32_t>(data.size()));
        return true;
    }

    RegistryStore& m_store;
    RegRoot m_root;
    bool m_ok = true;
};

using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// A list key (FileAssociations, SupportedTypes) made to hold exactly `wanted`
// among the values that `ours` recognises as this program's.
template <typename Ours>
void SyncList(Keys& keys, const std::wstring& path, const Pairs& wanted, int levels, Ours ours)
{
    std::set<std::wstring> keep;
    for (const auto& [name, _] : wanted)
        keep.insert(RegistryFolded(name));
    std::vector<std::wstring> stale;
    for (const Value& v : keys.ValuesOf(path))
        if (ours(v) && !keep.count(RegistryFolded(v.name)))
            stale.push_back(v.name);
    if (wanted.empty()) {
        keys.Delete(path, stale);
        keys.DeleteEmpty(path, levels);
    } else {
        keys.Write(path, wanted, stale);
    }
}

} // namespace

ApplicationRoots ApplicationRootsOf(AssocScope scope)
{
    const ClassRoot classes = ClassRootOf(scope);
    const RegRoot software = scope == AssocScope::User ? RegRoot::CurrentUser : RegRoot::LocalMachine;
    return {{classes.root, classes.prefix}, {software, L""}};
}

ApplicationRoots MachineApplicationRoots()
{
    return ApplicationRootsOf(AssocScope::Machine);
}

ApplicationRoots UserApplicationRoots()
{
    return ApplicationRootsOf(AssocScope::User);
}

std::wstring ProgramOfCommand(const std::wstring& command)
{
    if (!command.empty() && command[0] == L'"') {
        const size_t end = command.find(L'"', 1);
        return command.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
    }
    return command.substr(0, command.find(L' '));
}

bool UpdateRegisteredApplication(RegistryStore& store, const ApplicationRoots& roots, const ApplicationInfo& info,
                                 const std::vector<std::wstring>& extensions)
{
    // ".ext" names, once each: the registry does not tell case apart.
    Pairs associations, supported;
    std::set<std::wstring> seen;
    for (const auto& extension : extensions) {
        if (!seen.insert(RegistryFolded(extension)).second)
            continue;
        associations.emplace_back(L"." + extension, kProgramPrefix + extension);
        supported.emplace_back(L"." + extension, L"");
    }
    const bool registered = !associations.empty();
    const std::wstring icon = info.m_mplayerPath + L",0";

    // Capabilities and the entry in RegisteredApplications.
    Keys software(store, roots.software.root);
    const std::wstring capabilities = roots.software.prefix + kCapabilitiesPath;
    const std::wstring fileAssociations = capabilities + L"\\" + kFileAssociations;
    if (registered) {
        software.Write(capabilities, {{L"ApplicationName", kApplicationName},
                                      {L"ApplicationDescription", info.m_description},
                                      {L"ApplicationIcon", icon}});
    }
    SyncList(software, fileAssociations, associations, 3, [](const Value& v) {
        return v.type == kRegSz && StartsWith(v.text, kProgramPrefix);
    });
    const std::wstring registeredApps = roots.software.prefix + kRegisteredApplications;
    if (registered) {
        software.Write(registeredApps, {{kApplicationName, kCapabilitiesPath}});
    } else {
        software.Delete(capabilities, {std::begin(kCapabilityValues), std::end(kCapabilityValues)});
        software.DeleteEmpty(capabilities, 2);
        std::wstring entry;
        // Another program's "MPlayer" entry is not ours to remove.
        if (software.Read(registeredApps, kApplicationName, &entry) && entry == kCapabilitiesPath)
            software.Delete(registeredApps, {kApplicationName});
        software.DeleteEmpty(registeredApps, 1);
    }

    // Applications\mplayer.exe, unless it belongs to another program.
    Keys classes(store, roots.classes.root);
    const std::wstring app = roots.classes.prefix + kApplicationKey;
    const std::wstring command = app + L"\\shell\\open\\command";
    std::wstring existing;
    if (classes.Read(command, L"", &existing) &&
        RegistryFolded(ProgramOfCommand(existing)) != RegistryFolded(info.m_mplayerPath))
        return software.ok();

    if (registered) {
        classes.Write(app, {{L"FriendlyAppName", kApplicationName}});
        classes.Write(app + L"\\DefaultIcon", {{L"", icon}});
        classes.Write(command, {{L"", L"\"" + info.m_mplayerPath + L"\" \"%1\""}});
    }
    SyncList(classes, app + L"\\SupportedTypes", supported, 3, [](const Value& v) {
        return v.type == kRegSz && v.text.empty() && StartsWith(v.name, L".");
    });
    if (!registered) {
        classes.Delete(command, {L""});
        classes.DeleteEmpty(command, 3);
        classes.Delete(app + L"\\DefaultIcon", {L""});
        classes.DeleteEmpty(app + L"\\DefaultIcon", 1);
        classes.Delete(app, {L"FriendlyAppName"});
        classes.DeleteEmpty(app, 2);
    }
    return software.ok() && classes.ok();
}

} // namespace brellin
