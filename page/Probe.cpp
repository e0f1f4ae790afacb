/*
 * Tells from the registry whether a format's program key belongs to the player, and picks up the
 * icon library on the way. Callers hand the same IconLibraryDetection to successive probes, so the
 * order of probing decides which key names the library. Row colours are chosen separately, from
 * the type's text alone.
 */
#include "page/Probe.h"

#include "assoc/CReg.h"

namespace brellin {
namespace {
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b)
{
    // Red sits in the lowest byte: Rgb(200, 180, 250) gives 0x00FAB4C8.
    return r | (g << 8) | (b << 16);
}
} // namespace

std::wstring IconLibraryNameOf(const std::wstring& defaultIcon)
{
    const auto slash = defaultIcon.rfind(L'\\');
    std::wstring name = slash == std::wstring::npos ? defaultIcon : defaultIcon.substr(slash + 1);
    // Searched only after the directories are cut off, so a comma in a folder name does no harm:
    // "C:\a,b\x.dll,2" becomes "x.dll,2" and then "x.dll".
    const auto comma = name.find(L',');
    if (comma != std::wstring::npos)
        name.resize(comma);
    return name;
}

bool ProbeAssociation(RegistryStore& store, const std::wstring& extension, IconLibraryDetection& detection)
{
    const std::wstring programKey = L"mplayer." + extension;
    // The per-user key, when there is one, is what Windows shows in the merged
    // classes; Wine does not merge, so it is looked at first here.
    ClassRoot classes = ClassRootOf(AssocScope::User);
    {
        StoreKey userKey(store);
        if (store.OpenKey(classes.root, classes.PathOf(programKey), RegAccess::Read, userKey.put()) != kRegOk)
            classes = ClassRootOf(AssocScope::Machine);
    }
    // A per-user key that exists without a default value still hides the machine's key, and the
    // answer is then false.
    if (!CReg(store, classes).QueryString(programKey, L""))
        return false;
    if (!detection.m_iconLibraryDetected) {
        detection.m_iconLibraryDetected = true;
        CReg icon(store, classes);
        if (icon.QueryString(programKey + L"\\DefaultIcon", L""))
            detection.m_iconLibrary = IconLibraryNameOf(icon.Text());
    }
    return true;
}

std::uint32_t RowBackgroundOf(const std::wstring& type, const PageTexts& texts)
{
    // The order decides when a type contains several names; the first match wins.
    if (type.find(texts.m_typeVideo) != std::wstring::npos)
        return Rgb(200, 180, 250);
    if (type.find(texts.m_typeAudio) != std::wstring::npos)
        return Rgb(160, 230, 230);
    if (type.find(texts.m_typePlaylist) != std::wstring::npos)
        return Rgb(230, 250, 180);
    return Rgb(230, 150, 150);
}

} // namespace brellin
