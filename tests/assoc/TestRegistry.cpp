#include "TestRegistry.h"

#include <sstream>

#include "assoc/MemoryRegistry.h"
#include "assoc/RegText.h"
#include "base/Strings.h"

namespace brellin::test {
namespace {

class MemoryTestRegistry final : public TestRegistry {
public:
    RegistryStore& Store() override { return m_store; }

private:
    MemoryRegistry m_store;
};

std::wstring Upper(const std::wstring& s)
{
    std::wstring out(s);
    for (auto& c : out)
        c = RegistryUpperCase(c);
    return out;
}

// Path keeps the stored spelling and is used to open keys; label is what the snapshot shows,
// upper-cased from the first child on.
void Walk(RegistryStore& store, RegRoot root, const std::wstring& path, const std::wstring& label, SnapshotText mode,
          Snapshot& out)
{
    StoreKey key(store);
    // A key that can't be opened gets its own text, so it differs from an empty key; nothing below
    // it is visited.
    if (store.OpenKey(root, path, RegAccess::Read, key.put()) != kRegOk) {
        out[label] = L"<unreadable>";
        return;
    }
    out[label] = L"";
    std::wstring name;
    for (std::uint32_t i = 0; store.EnumValue(key.get(), i, &name) == kRegOk; ++i) {
        const RawValue v = ReadRaw(store, root, path, name);
        std::wostringstream text;
        // A REG_DWORD of 1 becomes 4:01000000, the type in decimal and then the bytes in stored
        // order.
        text << v.type << L":";
        if (v.type == kRegSz && mode == SnapshotText::UpToNul) {
            text << L'"' << RegBytesToText(v.bytes.data(), static_cast<std::uint32_t>(v.bytes.size())) << L'"';
        } else {
            static const wchar_t hex[] = L"0123456789abcdef";
            for (const auto b : v.bytes)
                text << hex[b >> 4] << hex[b & 15];
        }
        // The colon keeps a value named open (\:OPEN) apart from a subkey named open (\OPEN).
        out[label + L"\\:" + Upper(name)] = text.str();
    }
    std::vector<std::wstring> children;
    for (std::uint32_t i = 0; store.EnumKey(key.get(), i, &name) == kRegOk; ++i)
        children.push_back(name);
    key.reset();
    for (const auto& child : children)
        Walk(store, root, path.empty() ? child : path + L"\\" + child, label + L"\\" + Upper(child), mode, out);
}

} // namespace

std::unique_ptr<TestRegistry> MakeMemoryRegistry()
{
    return std::make_unique<MemoryTestRegistry>();
}

RawValue ReadRaw(RegistryStore& store, RegRoot root, const std::wstring& path, const std::wstring& name)
{
    RawValue v;
    StoreKey key(store);
    v.rc = store.OpenKey(root, path, RegAccess::Read, key.put());
    if (v.rc != kRegOk)
        return v;
    std::uint32_t size = 0;
    v.rc = store.QueryValue(key.get(), name, &v.type, nullptr, &size);
    if (v.rc != kRegOk)
        return v;
    // The two spare bytes give a zero-length value a real buffer, since a null data pointer is how
    // the size is asked for above. The size passed stays the stored length, and the spare bytes
    // are cut off afterwards.
    v.bytes.assign(size + 2u, 0);
    v.rc = store.QueryValue(key.get(), name, &v.type, v.bytes.data(), &size);
    v.bytes.resize(size);
    return v;
}

void WriteRaw(RegistryStore& store, RegRoot root, const std::wstring& path, const std::wstring& name,
              std::uint32_t type, const std::vector<std::uint8_t>& bytes)
{
    StoreKey key(store);
    store.CreateKey(root, path, key.put());
    // A non-NUL unit after the data keeps the registry from counting a terminator.
    std::vector<std::uint8_t> padded(bytes);
    // These two bytes lie beyond the length passed to SetValue, so they aren't stored.
    padded.push_back(0xFF);
    padded.push_back(0xFF);
    store.SetValue(key.get(), name, type, padded.data(), static_cast<std::uint32_t>(bytes.size()));
}

std::vector<std::uint8_t> Utf16(const std::wstring& text)
{
    // Low byte first and two bytes per unit, also where wchar_t has four: L"A" gives 41 00.
    std::vector<std::uint8_t> out;
    for (const wchar_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
    return out;
}

void PutTexts(RegistryStore& store, RegRoot root, const std::wstring& prefix, const std::vector<OtherText>& texts,
              Terminator terminator)
{
    for (const OtherText& t : texts)
        WriteRaw(store, root, prefix + t.key, t.name, kRegSz,
                 Utf16(terminator == Terminator::Counted ? t.text + L'\0' : t.text));
}

void DeleteTree(RegistryStore& store, RegRoot root, const std::wstring& path)
{
    // Names are collected first, because deleting during an enumeration by index would shift the
    // remaining entries.
    std::vector<std::wstring> children;
    {
        StoreKey key(store);
        if (store.OpenKey(root, path, RegAccess::Read, key.put()) != kRegOk)
            return;
        std::wstring name;
        for (std::uint32_t i = 0; store.EnumKey(key.get(), i, &name) == kRegOk; ++i)
            children.push_back(name);
    }
    for (const auto& child : children)
        DeleteTree(store, root, path + L"\\" + child);
    // For a\b\c the parent a\b is opened and c deleted from it; for a plain name the parent is the
    // root itself, opened with an empty path.
    const size_t slash = path.rfind(L'\\');
    StoreKey parent(store);
    if (store.OpenKey(root, slash == std::wstring::npos ? L"" : path.substr(0, slash), RegAccess::Write,
                      parent.put()) == kRegOk)
        store.DeleteKey(parent.get(), slash == std::wstring::npos ? path : path.substr(slash + 1));
}

Snapshot TakeTreeSnapshot(RegistryStore& store, RegRoot root, const std::wstring& path, const std::wstring& label,
                          SnapshotText text)
{
    Snapshot out;
    Walk(store, root, path, label, text, out);
    return out;
}

Snapshot TakeSnapshot(RegistryStore& store, SnapshotText text)
{
    Snapshot out;
    Walk(store, RegRoot::ClassesRoot, L"", L"HKCR", text, out);
    Walk(store, RegRoot::CurrentUser, L"", L"HKCU", text, out);
    // The machine's classes are in HKCR already (the merged view of the
    // in-memory model), and "Software" is in every registry; the rest of HKLM
    // is the registered application's.
    Snapshot machine;
    Walk(store, RegRoot::LocalMachine, L"", L"HKLM", text, machine);
    // The first test matches the Software key alone, so its other subkeys stay; the second is a
    // prefix and takes the whole Classes tree.
    std::erase_if(machine, [](const auto& e) {
        return e.first == L"HKLM\\SOFTWARE" || e.first.starts_with(L"HKLM\\SOFTWARE\\CLASSES");
    });
    out.merge(machine);
    return out;
}

Snapshot PlayerRegistryState(RegistryStore& store, const std::vector<std::wstring>& extensions)
{
    Snapshot out;
    const auto add = [&](RegRoot root, const wchar_t* label, const std::wstring& path) {
        out.merge(TakeTreeSnapshot(store, root, path, std::wstring(label) + L"\\" + path));
    };
    for (const std::wstring& e : extensions) {
        for (const std::wstring& key : {L"." + e, L"mplayer." + e}) {
            add(RegRoot::ClassesRoot, L"HKCR", key);
            add(RegRoot::CurrentUser, L"HKCU", L"Software\\Classes\\" + key);
        }
        add(RegRoot::CurrentUser, L"HKCU", L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." + e);
    }
    const std::pair<RegRoot, const wchar_t*> softwareRoots[] = {{RegRoot::LocalMachine, L"HKLM"},
                                                                {RegRoot::CurrentUser, L"HKCU"}};
    for (const auto& [root, label] : softwareRoots)
        for (const wchar_t* view : {L"Software\\", L"Software\\Wow6432Node\\"}) {
            if (root == RegRoot::CurrentUser && std::wstring(view).find(L"Wow6432Node") != std::wstring::npos)
                continue; // HKCU\Software is one for both views
            add(root, label, view + std::wstring(L"MPlayer"));
            add(root, label, view + std::wstring(L"RegisteredApplications"));
            add(root, label, view + std::wstring(L"Microsoft\\Windows\\CurrentVersion\\Uninstall\\MPlayer"));
        }
    add(RegRoot::ClassesRoot, L"HKCR", L"Applications\\mplayer.exe");
    add(RegRoot::CurrentUser, L"HKCU", L"Software\\Classes\\Applications\\mplayer.exe");
    std::erase_if(out, [](const auto& e) {
        return e.first.ends_with(L"\\RegisteredApplications") && (e.second.empty() || e.second == L"<unreadable>");
    });
    return out;
}

std::string DescribeDifference(const Snapshot& expected, const Snapshot& actual)
{
    std::string out;
    // Finds missing and changed entries; the second loop finds the added ones. Equal snapshots
    // give an empty string.
    for (const auto& [k, v] : expected) {
        const auto it = actual.find(k);
        if (it == actual.end())
            out += "missing: " + ToUtf8(k) + " = " + ToUtf8(v) + "\n";
        else if (it->second != v)
            out += "changed: " + ToUtf8(k) + " = " + ToUtf8(v) + " -> " + ToUtf8(it->second) + "\n";
    }
    for (const auto& [k, v] : actual)
        if (!expected.count(k))
            out += "added: " + ToUtf8(k) + " = " + ToUtf8(v) + "\n";
    return out;
}

} // namespace brellin::test
