#include "bench/OriginalDesign.h"

#include "assoc/RegText.h"

namespace brellin {
namespace {

// The original design's test: an exact, case-sensitive prefix.
bool NamesOurKey(const std::wstring& text)
{
    return text.starts_with(L"mplayer.");
}

// One object per registration, as the original CReg: five operations, each
// opening and closing its key.
class OriginalReg {
public:
    explicit OriginalReg(RegistryStore& store) : m_store(store) {}

    bool SetString(const std::wstring& path, const std::wstring& name, const std::wstring& text)
    {
        const std::vector<std::uint8_t> bytes = TextToRegBytes(text);
        return Set(RegRoot::ClassesRoot, path, name, kRegSz, bytes.data(), RegTextByteCount(bytes));
    }
    bool SetUserEmptyValue(const std::wstring& path, const std::wstring& name)
    {
        return Set(RegRoot::CurrentUser, path, name, kRegNone, nullptr, 0);
    }
    bool QueryString(RegRoot root, const std::wstring& path, const std::wstring& name)
    {
        StoreKey key(m_store);
        if (m_store.OpenKey(root, path, RegAccess::Read, key.put()) != kRegOk)
            return false;
        std::uint32_t size = 256;
        m_data.assign(256, 0);
        if (m_store.QueryValue(key.get(), name, &m_type, m_data.data(), &size) != kRegOk)
            return false;
        m_data.resize(size);
        return true;
    }
    bool DeleteValue(RegRoot root, const std::wstring& path, const std::wstring& name)
    {
        StoreKey key(m_store);
        return m_store.OpenKey(root, path, RegAccess::Write, key.put()) == kRegOk &&
               m_store.DeleteValue(key.get(), name) == kRegOk;
    }
    bool DeleteKey(RegRoot root, const std::wstring& path, const std::wstring& name)
    {
        StoreKey key(m_store);
        return m_store.OpenKey(root, path, RegAccess::Write, key.put()) == kRegOk &&
               m_store.DeleteKey(key.get(), name) == kRegOk;
    }
    std::wstring Text() const { return RegBytesToText(m_data.data(), static_cast<std::uint32_t>(m_data.size())); }
    std::uint32_t Type() const { return m_type; }
    const std::vector<std::uint8_t>& Data() const { return m_data; }

    bool Set(RegRoot root, const std::wstring& path, const std::wstring& name, std::uint32_t type,
             const std::uint8_t* data, std::uint32_t size)
    {
        StoreKey key(m_store);
        if (m_store.OpenKey(root, path, RegAccess::Write, key.put()) != kRegOk) {
            StoreKey created(m_store);
            if (m_store.CreateKey(root, path, created.put()) != kRegOk)
                return false;
            created.reset();
            if (m_store.OpenKey(root, path, RegAccess::Write, key.put()) != kRegOk)
                return false;
        }
        return m_store.SetValue(key.get(), name, type, data, size) == kRegOk;
    }

private:
    RegistryStore& m_store;
    std::vector<std::uint8_t> m_data;
    std::uint32_t m_type = kRegSz;
};

void Associate(RegistryStore& store, const AssocSettings& s, const std::wstring& ext, const std::wstring& description,
               const std::wstring& icon, bool ordinary, bool playlist)
{
    OriginalReg reg(store);
    const std::wstring program = ProgramKeyOf(ext), extension = ExtensionKeyOf(ext);
    const std::wstring command = PlayerCommandLine(s, ext, playlist, L"%1");
    reg.SetUserEmptyValue(ExplorerKeyOf(ext) + L"\\OpenWithProgids", program);
    reg.DeleteKey(RegRoot::CurrentUser, ExplorerKeyOf(ext), L"UserChoice");
    reg.SetString(program, L"", description);
    reg.SetString(program + L"\\DefaultIcon", L"", s.m_iconLibrary + L"," + icon);
    if (!reg.SetString(program + L"\\shell", L"", L"open"))
        return;
    reg.SetString(program + L"\\shell\\open", L"", s.m_textUse + L" mplayer " + s.m_textOpen);
    if (ordinary && s.m_rightMenuPlay) {
        reg.SetString(program + L"\\shell\\play", L"", s.m_textUse + L" mplayer " + s.m_textPlay);
        reg.SetString(program + L"\\shell\\play\\command", L"", command);
    } else if (ordinary) {
        reg.DeleteKey(RegRoot::ClassesRoot, program + L"\\shell\\play", L"command");
        reg.DeleteKey(RegRoot::ClassesRoot, program + L"\\shell", L"play");
    }
    if (!reg.SetString(program + L"\\shell\\open\\command", L"", command))
        return;
    if (reg.QueryString(RegRoot::ClassesRoot, extension, L"") && !NamesOurKey(reg.Text()))
        reg.SetString(extension, kBackupValueName, reg.Text());
    reg.SetString(extension, L"", program);
}

void Unassociate(RegistryStore& store, const std::wstring& ext)
{
    OriginalReg reg(store);
    const std::wstring program = ProgramKeyOf(ext), extension = ExtensionKeyOf(ext);
    if (reg.QueryString(RegRoot::ClassesRoot, extension, kBackupValueName)) {
        if (!NamesOurKey(reg.Text()))
            reg.SetString(extension, L"", reg.Text());
        reg.DeleteValue(RegRoot::ClassesRoot, extension, kBackupValueName);
    }
    reg.DeleteValue(RegRoot::CurrentUser, ExplorerKeyOf(ext) + L"\\OpenWithProgids", program);
    const RegRoot cr = RegRoot::ClassesRoot;
    reg.DeleteKey(cr, program + L"\\shell\\open", L"command");
    reg.DeleteKey(cr, program + L"\\shell", L"open");
    reg.DeleteKey(cr, program + L"\\shell\\play", L"command");
    reg.DeleteKey(cr, program + L"\\shell", L"play");
    reg.DeleteKey(cr, program, L"shell");
    reg.DeleteKey(cr, program, L"DefaultIcon");
    reg.DeleteKey(cr, L"", program);
}

void RefreshRegistryCalls(RegistryStore& store)
{
    const std::wstring metrics = L"Control Panel\\Desktop\\WindowMetrics", size = L"Shell Icon Size";
    OriginalReg reg(store);
    const bool read = reg.QueryString(RegRoot::CurrentUser, metrics, size);
    // "21" without a terminator; the registry reads text one unit past the size.
    const std::vector<std::uint8_t> temporary = {'2', 0, '1', 0, 0xFF, 0xFF};
    StoreKey key(store);
    if (store.OpenKey(RegRoot::CurrentUser, metrics, RegAccess::Write, key.put()) == kRegOk)
        store.SetValue(key.get(), size, kRegSz, temporary.data(), 4);
    key.reset();
    if (read && store.OpenKey(RegRoot::CurrentUser, metrics, RegAccess::Write, key.put()) == kRegOk)
        store.SetValue(key.get(), size, reg.Type(), reg.Data().data(), static_cast<std::uint32_t>(reg.Data().size()));
}

} // namespace

void OriginalDesignWalk(RegistryStore& store, const Catalogue& catalogue, const AssocSettings& settings, bool ticked)
{
    const FormatTable& f = catalogue.m_formats;
    for (int row = 0; row < catalogue.m_builtinCount; ++row) {
        if (!ticked) {
            Unassociate(store, f.Extensions[row]);
            continue;
        }
        const FormatKind kind = KindOf(f.FormatTypes[row]);
        const bool ordinary = kind == FormatKind::Media || kind == FormatKind::Playlist;
        Associate(store, settings, f.Extensions[row], f.Descriptions[row], f.IconCodes[row], ordinary,
                  kind == FormatKind::Playlist);
    }
    RefreshRegistryCalls(store);
}

} // namespace brellin
