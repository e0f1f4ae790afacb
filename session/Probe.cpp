/*
 * Finds out from the registry which formats the player already has and what kind each one is.
 * ProbeAssociation checks a single extension, while FindProgramKeys and FindProgramKeysIn search
 * class roots for program keys that the caller does not list. Both searches share
 * FindProgramKeysUnder, which uses the sorted order of subkeys to avoid reading a whole root.
 * TypeOfProgramKey then derives a format type from the command and icon found.
 */
#include "session/Probe.h"

#include <algorithm>

#include "assoc/CReg.h"
#include "assoc/AssociateRows.h"
#include "assoc/Registration.h"
#include "assoc/RegistryNames.h"
#include "base/Strings.h"
#include "session/ClassesShown.h"

namespace brellin {
namespace {
// Red is the lowest byte, as in a Windows COLORREF: Rgb(200, 180, 250) gives 0xFAB4C8.
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b)
{
    return r | (g << 8) | (b << 16);
}
} // namespace

// "C:\Player\micons2.dll,3" gives "micons2.dll". The directory is cut off first, so a comma in a
// directory name does no harm; text with neither separator comes back whole.
std::wstring IconLibraryNameOf(const std::wstring& defaultIcon)
{
    const auto slash = defaultIcon.rfind(L'\\');
    std::wstring name = slash == std::wstring::npos ? defaultIcon : defaultIcon.substr(slash + 1);
    const auto comma = name.find(L',');
    if (comma != std::wstring::npos)
        name.resize(comma);
    return name;
}

// Returns whether the program key has a default value. The detection is carried from call to call,
// and the first associated extension settles it.
bool ProbeAssociation(RegistryStore& store, const std::wstring& extension, IconLibraryDetection& detection)
{
    const std::wstring programKey = ProgramKeyOf(extension);
    const ClassRoot classes = ClassRootOf(ScopeShowing(store, programKey));
    if (!CReg(store, classes).QueryString(programKey, L""))
        return false;
    if (!detection.m_iconLibraryDetected) {
        // Set before the icon is read, so an associated format without a DefaultIcon also ends the
        // detection and leaves the library name as it was.
        detection.m_iconLibraryDetected = true;
        CReg icon(store, classes);
        if (icon.QueryString(programKey + L"\\DefaultIcon", L""))
            detection.m_iconLibrary = IconLibraryNameOf(icon.Text());
    }
    return true;
}

namespace {
const std::wstring kProgramPrefix = kProgramKeyPrefix;

// <0, 0 or >0 as `name` sorts before the run of keys with the prefix, in it,
// or after it.
int CompareWithPrefix(const std::wstring& name)
{
    for (size_t i = 0; i < kProgramPrefix.size(); ++i) {
        if (i == name.size())
            return -1;
        const wchar_t a = RegistryUpperCase(name[i]);
        const wchar_t b = RegistryUpperCase(kProgramPrefix[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

// Appends the program keys of one class root that `listed` does not claim;
// every extension found is claimed, so a later root cannot repeat it.
void FindProgramKeysUnder(RegistryStore& store, const ClassRoot& classes,
                          const std::function<bool(const std::wstring&)>& listed, ProgramKeyDefault defaultValue,
                          std::vector<ProgramKeyFormat>& found)
{
    StoreKey root(store);
    // A root that cannot be opened adds nothing, and what an earlier root found is kept.
    if (store.OpenKey(classes.root, classes.PathOf(L""), RegAccess::Read, root.put()) != kRegOk)
        return;
    std::wstring name;
    // True when subkey `index` lies at or past the start of the run (or past the end).
    const auto atOrPastRun = [&](std::uint32_t index) {
        return store.EnumKey(root.get(), index, &name) != kRegOk || CompareWithPrefix(name) >= 0;
    };
    // The first index at or past the run: doubling steps, then bisection.
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    // Indexes below low sort before the run, and high ends at or past it. For a run starting at 5,
    // high tries 0, 2 and 6; bisection between 3 and 6 then tests 4 and 5 and settles on 5. This
    // relies on EnumKey returning names in the order CompareWithPrefix uses. An index past the end
    // counts as past the run, so the doubling stops.
    for (std::uint32_t step = 1;; step *= 2) {
        high = low + step - 1;
        if (atOrPastRun(high))
            break;
        low = high + 1;
    }
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (atOrPastRun(middle))
            high = middle;
        else
            low = middle + 1;
    }
    // The matching keys are adjacent, so the first name outside the run ends the loop, as does the
    // end of the subkeys.
    for (std::uint32_t index = low;
         store.EnumKey(root.get(), index, &name) == kRegOk && CompareWithPrefix(name) == 0; ++index) {
        const std::wstring extension = name.substr(kProgramPrefix.size());
        if (listed(extension) || std::any_of(found.begin(), found.end(), [&](const ProgramKeyFormat& f) {
                return SameRegistryName(f.extension, extension);
            }))
            continue;
        if (defaultValue == ProgramKeyDefault::Optional) {
            // Only the key's name counts; the prefix alone names no format.
            if (!extension.empty())
                found.push_back({extension, {}, {}, {}});
            continue;
        }
        CReg reg(store, classes);
        // In the Required mode a key without a default value is no association and is passed over.
        // A missing command or icon below only leaves its field empty.
        if (!reg.QueryString(name, L""))
            continue;
        ProgramKeyFormat format{extension, reg.Text(), {}, {}};
        if (reg.QueryString(name + L"\\shell\\open\\command", L""))
            format.openCommand = reg.Text();
        if (reg.QueryString(name + L"\\DefaultIcon", L""))
            format.defaultIcon = reg.Text();
        found.push_back(std::move(format));
    }
}

} // namespace

std::vector<ProgramKeyFormat> FindProgramKeys(RegistryStore& store,
                                              const std::function<bool(const std::wstring&)>& listed,
                                              ProgramKeyDefault defaultValue)
{
    // The per-user classes first, as Windows shows them over the machine's.
    std::vector<ProgramKeyFormat> found;
    FindProgramKeysUnder(store, ClassRootOf(AssocScope::User), listed, defaultValue, found);
    // Both calls fill the same list, so a program key present in both roots is reported once, with
    // the per-user command and icon.
    FindProgramKeysUnder(store, ClassRootOf(AssocScope::Machine), listed, defaultValue, found);
    return found;
}

// Asks for a default value, the same test the session applies to the extensions its rows name.
std::vector<ProgramKeyFormat> FindProgramKeysIn(RegistryStore& store, const ClassRoot& classes,
                                                const std::function<bool(const std::wstring&)>& listed)
{
    std::vector<ProgramKeyFormat> found;
    FindProgramKeysUnder(store, classes, listed, ProgramKeyDefault::Required, found);
    return found;
}

FormatType TypeOfProgramKey(const ProgramKeyFormat& key)
{
    const FormatType type = TypeIndexOfCommand(key.openCommand);
    // Video is also what TypeIndexOfCommand returns when it recognises nothing, so only that
    // answer is refined by the icon.
    if (type != kFormatVideo)
        return type;
    // The comma ties the match to the whole icon number: an icon ending in ",15" does not pass for
    // ",5".
    const std::wstring audioIcon = std::wstring(L",") + kUserOtherIcon;
    return key.defaultIcon.ends_with(audioIcon) ? kFormatAudio : kFormatVideo;
}

// The command is lowered first, so the parts searched for have to be written in lower case. The
// playlist test comes first: a command with both -playlist and tools\mplayerc.exe is a playlist.
FormatType TypeIndexOfCommand(const std::wstring& command)
{
    const std::wstring lower = LowerAscii(command);
    const auto has = [&](const wchar_t* part) { return lower.find(part) != std::wstring::npos; };
    if (has(L"-playlist"))
        return kFormatPlaylist;
    if (has(L"--open flashplayer"))
        return kFormatFlash;
    if (has(L"--open mediaplayer") || has(L"tools\\mplayerc.exe"))
        return kFormatDirectShow;
    return kFormatVideo;
}

std::uint32_t RowBackgroundOf(FormatType type)
{
    // The types that break out share the colour returned below, as would a value outside the
    // enumeration.
    switch (type) {
    case kFormatVideo: return Rgb(200, 180, 250);
    case kFormatAudio: return Rgb(160, 230, 230);
    case kFormatPlaylist: return Rgb(230, 250, 180);
    case kFormatFlash:
    case kFormatDirectShow:
    case kFormatOther: break;
    }
    return Rgb(230, 150, 150);
}

} // namespace brellin
