#include "assoc/Registration.h"

#include "assoc/CReg.h"
#include "assoc/RegistryNames.h"
#include "assoc/RegistryWalk.h"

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
    reg.SetString(keys.programKey, L"", description);
    reg.SetString(keys.programKey + L"\\DefaultIcon", L"", handler.icon);
    if (!reg.SetString(keys.programKey + L"\\shell", L"", L"open"))
        return false;
    reg.SetString(keys.programKey + L"\\shell\\open", L"", handler.openCaption);
    if (handler.playVerb == Handler::PlayVerb::Written) {
        reg.SetString(keys.programKey + L"\\shell\\play", L"", handler.playCaption);
        reg.SetString(keys.programKey + L"\\shell\\play\\command", L"", handler.command);
    } else if (handler.playVerb == Handler::PlayVerb::Removed) {
        reg.DeleteClassKey(keys.programKey + L"\\shell\\play", L"command");
        reg.DeleteClassKey(keys.programKey + L"\\shell", L"play");
    }
    if (!reg.SetString(keys.programKey + L"\\shell\\open\\command", L"", handler.command))
        return false;
    // A previous handler that is one of ours is never kept, so an earlier
    // backup survives a second association. Any other must be safe in the
    // backup, as it was, before the extension is pointed at us: one that is
    // there but cannot be read, or cannot be copied, stops the association.
    if (reg.QueryString(keys.extensionKey, L"")) {
        if (!StartsWithRegistryName(reg.Text(), kProgramPrefix) &&
            !reg.SetValueAsRead(keys.extensionKey, kBackupValue))
            return false;
    } else if (!reg.FoundNothing()) {
        return false;
    }
    if (!reg.SetString(keys.extensionKey, L"", keys.programKey))
        return false;
    // Only now does the format belong to the player; until then the user's
    // own choice stays in force.
    reg.SetUserEmptyValue(keys.explorerKey + L"\\OpenWithProgids", keys.programKey);
    reg.DeleteKey(RegRoot::CurrentUser, keys.explorerKey, L"UserChoice");
    return true;
}

// Deletes the key when nothing is left in it: a leftover of ours would stay
// behind after the player is gone (and a per-user one would hide the
// machine-wide key).
void DeleteIfEmpty(CReg& reg, RegRoot root, const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\');
    if (reg.IsEmptyKey(root, path))
        reg.DeleteKey(root, slash == std::wstring::npos ? L"" : path.substr(0, slash), path.substr(slash + 1));
}

// Returns whether anything of the association was there to give back.
bool Unassociate(CReg& reg, const FormatKeys& keys)
{
    bool extensionChanged = false;
    // The previous handler comes back only over our own key or over nothing: a
    // handler that another program has set since then is the user's newer
    // choice and stays, and the backup of the older one goes. While the
    // current default cannot be read, both stay as they are.
    bool restore = false;
    bool namesUs = false;
    bool dropBackup = false;
    if (reg.QueryString(keys.extensionKey, L"")) {
        namesUs = SameRegistryName(reg.Text(), keys.programKey);
        restore = namesUs;
        dropBackup = !namesUs;
    } else {
        restore = reg.FoundNothing();
    }
    // The backup goes only once the handler it holds is back.
    bool restored = false;
    if (reg.QueryString(keys.extensionKey, kBackupValue)) {
        const bool ours = StartsWithRegistryName(reg.Text(), kProgramPrefix);
        restored = restore && !ours && reg.SetValueAsRead(keys.extensionKey, L"");
        if (dropBackup || ours || restored)
            extensionChanged |= reg.DeleteClassValue(keys.extensionKey, kBackupValue);
    }
    // With nothing restored, the extension must not keep pointing at the key removed below.
    if (namesUs && !restored)
        extensionChanged |= reg.DeleteClassValue(keys.extensionKey, L"");
    if (extensionChanged && reg.IsEmptyClassKey(keys.extensionKey))
        reg.DeleteClassKey(L"", keys.extensionKey);
    const std::wstring openWith = keys.explorerKey + L"\\OpenWithProgids";
    if (reg.DeleteValue(RegRoot::CurrentUser, openWith, keys.programKey)) {
        DeleteIfEmpty(reg, RegRoot::CurrentUser, openWith);
        DeleteIfEmpty(reg, RegRoot::CurrentUser, keys.explorerKey);
    }
    const std::wstring& p = keys.programKey;
    reg.DeleteClassKey(p + L"\\shell\\open", L"command");
    reg.DeleteClassKey(p + L"\\shell", L"open");
    reg.DeleteClassKey(p + L"\\shell\\play", L"command");
    reg.DeleteClassKey(p + L"\\shell", L"play");
    reg.DeleteClassKey(p, L"shell");
    reg.DeleteClassKey(p, L"DefaultIcon");
    const bool programKeyRemoved = reg.DeleteClassKey(L"", p);
    return extensionChanged || programKeyRemoved;
}

// Whether HKEY_CLASSES_ROOT, as Windows merges it, shows the program key with a default.
bool AssociatedInClassesRoot(RegistryStore& store, const FormatKeys& keys)
{
    return CReg(store).QueryString(keys.programKey, L"");
}

bool UserKeyExists(RegistryStore& store, const std::wstring& key)
{
    StoreKey k(store);
    return store.OpenKey(RegRoot::CurrentUser, ClassRootOf(AssocScope::User).PathOf(key), RegAccess::Read,
                         k.put()) == kRegOk;
}

void UnassociateForThisUser(RegistryStore& store, CReg& reg, const FormatKeys& keys, RowOutcome& outcome)
{
    // Associated for all users only: not ours to change from here.
    if (!UserKeyExists(store, keys.programKey) && AssociatedInClassesRoot(store, keys)) {
        outcome.machineWide = true;
        return;
    }
    outcome.gaveBack = Unassociate(reg, keys);
    outcome.machineWide = AssociatedInClassesRoot(store, keys);
}

bool RegisterIn(RegistryStore& store, const AssocSettings& settings, const FormatKeys& keys,
                const std::wstring& description, bool ticked, const Handler& handler, RowOutcome* outcome)
{
    CReg reg(store, ClassRootOf(settings.m_scope));
    RowOutcome local;
    bool result = true;
    if (ticked) {
        result = Associate(reg, keys, description, handler);
    } else if (settings.m_scope == AssocScope::User) {
        UnassociateForThisUser(store, reg, keys, local);
    } else {
        // What the page showed ticked may be this user's own association,
        // which Windows puts before the machine-wide one: it goes too.
        if (UserKeyExists(store, keys.programKey)) {
            CReg user(store, ClassRootOf(AssocScope::User));
            RowOutcome ignored;
            UnassociateForThisUser(store, user, keys, ignored);
            local.gaveBack = ignored.gaveBack;
            local.error = user.FirstRefusal();
        }
        // Through HKEY_CLASSES_ROOT, where the association wrote (into a
        // per-user extension key, where one was there before it).
        local.gaveBack |= Unassociate(reg, keys);
        // Every other account's handler is in the machine's own extension key,
        // which a per-user one that stays (it holds more than ours) hides
        // there: it is given back on the machine's own keys too.
        if (UserKeyExists(store, keys.extensionKey)) {
            CReg machine(store, MachineOwnClassRoot());
            local.gaveBack |= Unassociate(machine, keys);
            if (local.error == kRegOk)
                local.error = machine.FirstRefusal();
        }
    }
    if (local.error == kRegOk)
        local.error = reg.FirstRefusal();
    local.failed = !result || local.error != kRegOk;
    if (outcome)
        *outcome = local;
    return result;
}

bool Register(RegistryStore& registry, const AssocSettings& settings, const FormatKeys& keys,
              const std::wstring& description, bool ticked, const Handler& handler, RowOutcome* outcome)
{
    return InWalk(registry, [&](RegistryStore& store) {
        return RegisterIn(store, settings, keys, description, ticked, handler, outcome);
    });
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

    h.command = PlayerCommandLine(s, extension, playlist, L"%1");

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

std::wstring PlayerCommandLine(const AssocSettings& s, const std::wstring& extension, bool playlist,
                               const std::wstring& target)
{
    std::wstring command = Quoted(s.m_mplayerPath);
    if (s.m_specialConfigPresent)
        command += L" -include " + Quoted(s.m_programDir + L"SpecialConfig\\" + extension + L".ini");
    command += playlist ? L" -playlist " : L" ";
    return command + Quoted(target);
}

bool RegisterMediaFormat(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                         const std::wstring& extension, const std::wstring& description,
                         const std::wstring& iconCode, bool playlist, bool ticked, RowOutcome* outcome)
{
    const FormatKeys keys(extension);
    const Handler handler = ticked ? MediaHandler(fs, settings, extension, iconCode, playlist) : Handler{};
    return Register(store, settings, keys, description, ticked, handler, outcome);
}

bool RegisterSpecialFormat(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                           const std::wstring& extension, const std::wstring& description,
                           const std::wstring& iconCode, bool ticked, bool flash, RowOutcome* outcome)
{
    const FormatKeys keys(extension);
    const Handler handler = ticked ? SpecialHandler(fs, settings, extension, iconCode, flash) : Handler{};
    return Register(store, settings, keys, description, ticked, handler, outcome);
}

} // namespace brellin
