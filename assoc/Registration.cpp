#include "assoc/Registration.h"

#include "assoc/CReg.h"
#include "base/Strings.h"

namespace brellin {
namespace {

const std::wstring kProgramPrefix = kProgramKeyPrefix;
const std::wstring kBackupValue = kBackupValueName;

struct FormatKeys {
    explicit FormatKeys(const std::wstring& extension)
        : extensionKey(ExtensionKeyOf(extension)),
          programKey(ProgramKeyOf(extension)),
          explorerKey(ExplorerKeyOf(extension))
    {
    }
    std::wstring extensionKey;
    std::wstring programKey;
    std::wstring explorerKey;
};

// What an association writes besides the common part.
struct Handler {
    std::wstring icon;
    std::wstring openCaption;
    std::wstring command;
    // Ordinary formats write the play verb or remove it; Flash and DirectShow leave it be.
    enum class PlayVerb { Untouched, Written, Removed } playVerb = PlayVerb::Untouched;
    std::wstring playCaption;
};

std::wstring IconFileOf(const AssocSettings& s, const std::wstring& extension)
{
    return s.m_programDir + L"icons\\" + extension + L".ico";
}

bool LibraryIconUsable(const FileSystem& fs, const AssocSettings& s, const std::wstring& iconCode)
{
    return fs.Exists(s.m_iconLibrary) && !iconCode.empty();
}

std::wstring Quoted(const std::wstring& path)
{
    return L"\"" + path + L"\"";
}

bool Associate(CReg& reg, const FormatKeys& keys, const std::wstring& description, const Handler& handler)
{
    reg.SetUserEmptyValue(keys.explorerKey + L"\\OpenWithProgids", keys.programKey);
    reg.DeleteKey(RegRoot::CurrentUser, keys.explorerKey, L"UserChoice");
    reg.SetString(keys.programKey, L"", description);
    reg.SetString(keys.programKey + L"\\DefaultIcon", L"", handler.icon);
    if (!reg.SetString(keys.programKey + L"\\shell", L"", L"open"))
        return false;
    reg.SetString(keys.programKey + L"\\shell\\open", L"", handler.openCaption);
    if (handler.playVerb == Handler::PlayVerb::Written) {
        reg.SetString(keys.programKey + L"\\shell\\play", L"", handler.playCaption);
        reg.SetString(keys.programKey + L"\\shell\\play\\command", L"", handler.command);
    } else if (handler.playVerb == Handler::PlayVerb::Removed) {
        reg.DeleteKey(RegRoot::ClassesRoot, keys.programKey + L"\\shell\\play", L"command");
        reg.DeleteKey(RegRoot::ClassesRoot, keys.programKey + L"\\shell", L"play");
    }
    if (!reg.SetString(keys.programKey + L"\\shell\\open\\command", L"", handler.command))
        return false;
    // A previous handler that is one of ours is never kept, so an earlier
    // backup survives a second association. Any other must be safe in the
    // backup, as it was, before the extension is pointed at us: one that is
    // there but cannot be read, or cannot be copied, stops the association.
    if (reg.QueryString(keys.extensionKey, L"")) {
        if (!StartsWith(reg.Text(), kProgramPrefix) && !reg.SetValueAsRead(keys.extensionKey, kBackupValue))
            return false;
    } else if (!reg.FoundNothing()) {
        return false;
    }
    return reg.SetString(keys.extensionKey, L"", keys.programKey);
}

void Unassociate(CReg& reg, const FormatKeys& keys)
{
    // The backup goes only once the handler it holds is back.
    if (reg.QueryString(keys.extensionKey, kBackupValue)) {
        if (StartsWith(reg.Text(), kProgramPrefix) || reg.SetValueAsRead(keys.extensionKey, L""))
            reg.DeleteValue(RegRoot::ClassesRoot, keys.extensionKey, kBackupValue);
    }
    // With nothing to restore, the extension must not keep pointing at the key removed below.
    if (reg.QueryString(keys.extensionKey, L"") && reg.Text() == keys.programKey)
        reg.DeleteValue(RegRoot::ClassesRoot, keys.extensionKey, L"");
    reg.DeleteValue(RegRoot::CurrentUser, keys.explorerKey + L"\\OpenWithProgids", keys.programKey);
    const std::wstring& p = keys.programKey;
    reg.DeleteKey(RegRoot::ClassesRoot, p + L"\\shell\\open", L"command");
    reg.DeleteKey(RegRoot::ClassesRoot, p + L"\\shell", L"open");
    reg.DeleteKey(RegRoot::ClassesRoot, p + L"\\shell\\play", L"command");
    reg.DeleteKey(RegRoot::ClassesRoot, p + L"\\shell", L"play");
    reg.DeleteKey(RegRoot::ClassesRoot, p, L"shell");
    reg.DeleteKey(RegRoot::ClassesRoot, p, L"DefaultIcon");
    reg.DeleteKey(RegRoot::ClassesRoot, L"", p);
}

Handler MediaHandler(const FileSystem& fs, const AssocSettings& s, const std::wstring& extension,
                     const std::wstring& iconCode, bool playlist)
{
    Handler h;
    if (fs.Exists(IconFileOf(s, extension)))
        h.icon = IconFileOf(s, extension);
    else if (LibraryIconUsable(fs, s, iconCode))
        h.icon = s.m_iconLibrary + L"," + iconCode;
    else
        h.icon = s.m_mplayerPath + L",0";

    h.command = Quoted(s.m_mplayerPath);
    if (s.m_specialConfigPresent)
        h.command += L" -include " + Quoted(s.m_programDir + L"SpecialConfig\\" + extension + L".ini");
    h.command += playlist ? L" -playlist \"%1\"" : L" \"%1\"";

    h.openCaption = s.m_rightMenuOpen ? s.m_textUse + L" mplayer " + s.m_textOpen : L"";
    h.playVerb = s.m_rightMenuPlay ? Handler::PlayVerb::Written : Handler::PlayVerb::Removed;
    h.playCaption = s.m_textUse + L" mplayer " + s.m_textPlay;
    return h;
}

Handler SpecialHandler(const FileSystem& fs, const AssocSettings& s, const std::wstring& extension,
                       const std::wstring& iconCode, bool flash)
{
    const std::wstring own = fs.ProgramPath();
    Handler h;
    if (fs.Exists(IconFileOf(s, extension)))
        h.icon = IconFileOf(s, extension);
    else if (flash)
        h.icon = own + L",1";
    else if (LibraryIconUsable(fs, s, iconCode))
        h.icon = s.m_iconLibrary + L"," + iconCode;
    else
        h.icon = own + L",2";

    std::wstring player;
    if (flash) {
        player = L" Zorvex ";
        h.command = Quoted(own) + L" --Open FlashPlayer \"%1\"";
    } else if (s.m_dshowToMpc) {
        player = L" MPC ";
        h.command = Quoted(s.m_mpcPath) + L" \"%1\"";
    } else {
        player = L" Tellim ";
        h.command = Quoted(own) + L" --Open MediaPlayer \"%1\"";
    }
    h.openCaption = s.m_rightMenuOpen ? s.m_textUse + player + s.m_textOpen : L"";
    return h;
}

} // namespace

bool RegisterMediaFormat(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                         const std::wstring& extension, const std::wstring& description,
                         const std::wstring& iconCode, bool playlist, bool ticked)
{
    CReg reg(store);
    const FormatKeys keys(extension);
    if (!ticked) {
        Unassociate(reg, keys);
        return true;
    }
    return Associate(reg, keys, description, MediaHandler(fs, settings, extension, iconCode, playlist));
}

bool RegisterSpecialFormat(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                           const std::wstring& extension, const std::wstring& description,
                           const std::wstring& iconCode, bool ticked, bool flash)
{
    CReg reg(store);
    const FormatKeys keys(extension);
    if (!ticked) {
        Unassociate(reg, keys);
        return true;
    }
    return Associate(reg, keys, description, SpecialHandler(fs, settings, extension, iconCode, flash));
}

} // namespace brellin
