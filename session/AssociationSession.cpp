/*
 * Turns the program directory, the settings and the format rows into registry associations and
 * reports the outcome. The constructor fills m_settings, which the later steps share, so the icon
 * library and the menu switches have to be chosen before Write hands those settings to the walk.
 * Plans come from Plan or PlanRows and can be extended by AddUnlistedProgramKeys. Write walks them
 * first and only then works out what the player owns, because the registered application is
 * updated from that result. KeysTouchedBy names the keys for a copy that Write can be given in
 * place of the registry.
 */
#include "session/AssociationSession.h"

#include <algorithm>
#include <unordered_set>

#include "assoc/CReg.h"
#include "assoc/RegisteredApplication.h"
#include "assoc/RegistryNames.h"
#include "assoc/RegistryWalk.h"
#include "session/Probe.h"

namespace brellin {
namespace {

constexpr wchar_t kDefaultIconSet[] = L"micons.dll";

// A scope given in the options wins outright, and neither the settings file nor the registry is
// consulted for it.
AssocScope ScopeOf(RegistryStore& registry, const CMConfig& config, const SessionOptions& options)
{
    if (options.scope)
        return *options.scope;
    std::wstring setting;
    config.GetValue(L"assos_scope", setting);
    return DecideAssocScope(registry, setting);
}

// Skipped plans name nothing here, so a program key whose only row is skipped still counts as
// unlisted for the callers. Folding makes extensions that differ only in case one entry.
std::unordered_set<std::wstring> FoldedExtensionsOf(const std::vector<RowPlan>& plans)
{
    std::unordered_set<std::wstring> named;
    for (const RowPlan& plan : plans)
        if (!plan.skip)
            named.insert(RegistryFolded(plan.extension));
    return named;
}

} // namespace

AssociationSession::AssociationSession(RegistryStore& registry, const FileSystem& fs, const Catalogue& catalogue,
                                       std::wstring programDir, const CMConfig& config, SessionOptions options)
    : m_registry(registry), m_fs(fs), m_catalogue(catalogue), m_options(options),
      m_rows(BuildFormatRows(catalogue, config))
{
    AssocSettings& s = m_settings;
    s.m_programDir = std::move(programDir);
    // The paths are plain concatenations, so programDir has to end in a backslash: "C:\Player\"
    // gives "C:\Player\mplayer.exe".
    s.m_mplayerPath = s.m_programDir + L"mplayer.exe";
    s.m_mpcPath = s.m_programDir + L"tools\\mplayerc.exe";
    s.m_iconLibrary = s.m_programDir + kDefaultIconSet;
    s.m_rightMenuOpen = m_rows.rightMenuOpen;
    s.m_rightMenuPlay = m_rows.rightMenuPlay;
    const PageTexts& t = catalogue.m_texts;
    s.m_textUse = t.m_textUse;
    s.m_textOpen = t.m_textOpen;
    s.m_textPlay = t.m_textPlay;
    // Everything below needs the disk or the registry. A session that stops here has an empty
    // m_iconSets, so UseIconSetInUse, which indexes that list, is not for it.
    if (m_options.rowsOnly)
        return;
    s.m_specialConfigPresent = fs.Exists(s.m_programDir + L"SpecialConfig");
    // MpcPresent tests m_settings.m_mpcPath, so this has to come after the paths are set.
    s.m_dshowToMpc = MpcPresent() ? 1 : 0;
    s.m_scope = ScopeOf(registry, config, m_options);

    // The default library takes index 0, the index that IconSetIndexOf also returns for an unknown
    // name.
    m_iconSets = {kDefaultIconSet};
    for (std::wstring& name : fs.FindFiles(s.m_programDir + L"skin\\micons*.dll"))
        m_iconSets.push_back(std::move(name));
}

MenuSwitches AssociationSession::Switches() const
{
    return {m_settings.m_rightMenuOpen, m_settings.m_rightMenuPlay, m_settings.m_dshowToMpc};
}

// Replaces just the three switches; the scope, the paths and the icon library pass through
// WithSwitches unchanged.
void AssociationSession::UseSwitches(const MenuSwitches& switches)
{
    m_settings = WithSwitches(std::move(m_settings), switches);
}

AssocSettings WithSwitches(AssocSettings settings, const MenuSwitches& switches)
{
    settings.m_rightMenuOpen = switches.rightMenuOpen;
    settings.m_rightMenuPlay = switches.rightMenuPlay;
    settings.m_dshowToMpc = switches.dshowToMpc;
    return settings;
}

// With the sets micons.dll and micons2.dll, "micons2.dll" gives 1, while an empty or unknown name
// gives 0, the default set. The result is therefore a valid index whenever m_iconSets is not
// empty.
int AssociationSession::IconSetIndexOf(const std::wstring& libraryName) const
{
    const auto found = std::find(m_iconSets.begin(), m_iconSets.end(), libraryName);
    return found == m_iconSets.end() ? 0 : static_cast<int>(found - m_iconSets.begin());
}

void AssociationSession::UseIconSet(int index, const std::wstring& name)
{
    m_settings.m_iconLibrary =
        ChooseIconLibrary(m_fs, index, m_settings.m_programDir, name, m_settings.m_programDir + kDefaultIconSet);
}

// Probes the built-in rows in list order until one is associated, then selects the set its icon
// names. With no associated format, or one whose set is not in the list, index 0 selects the
// default.
void AssociationSession::UseIconSetInUse()
{
    IconLibraryDetection detection;
    // The built-in rows come first in m_rows; the smaller of the two counts keeps the loop inside
    // the list and away from the user's formats.
    const size_t builtin = std::min(m_rows.rows.size(), static_cast<size_t>(m_catalogue.m_builtinCount));
    for (size_t i = 0; i < builtin && !detection.m_iconLibraryDetected; ++i)
        ProbeAssociation(m_registry, m_rows.rows[i].extension, detection);
    const int index = IconSetIndexOf(detection.m_iconLibrary);
    UseIconSet(index, m_iconSets[static_cast<size_t>(index)]);
}

std::vector<RowPlan> AssociationSession::Plan(const std::vector<ListRowValues>& rows,
                                              const std::vector<RowAction>& actions) const
{
    const Catalogue& c = m_catalogue;
    // The qualifier is needed: inside the class, the plain name finds the member PlanRows, which
    // hides the namespace's function.
    return brellin::PlanRows(c.m_formats, c.m_texts, c.m_builtinCount, rows, actions);
}

std::vector<RowPlan> AssociationSession::PlanRows(const std::vector<RowAction>& actions) const
{
    return PlanFormatRows(m_catalogue, m_rows, actions);
}

// Extends the plans in place, so it belongs between planning and Write. The set of named
// extensions is taken before the first plan is added.
void AssociationSession::AddUnlistedProgramKeys(std::vector<RowPlan>& plans) const
{
    const std::unordered_set<std::wstring> named = FoldedExtensionsOf(plans);
    const auto listed = [&](const std::wstring& extension) { return named.count(RegistryFolded(extension)) != 0; };
    // Keys without a default value count too: they are ours to remove all the same.
    for (const ProgramKeyFormat& key : FindProgramKeys(m_registry, listed, ProgramKeyDefault::Optional))
        plans.push_back(GiveBackPlan(key.extension));
    // The added plans came after the rows were planned, so the acting rows are marked again over
    // the longer list; Write goes by those marks.
    MarkActingRows(plans);
}

// Complements the walk's own list of owned extensions, so that the registered application also
// keeps the formats this run does not touch. A key counts as owned when its program key has a
// default value.
std::vector<std::wstring> AssociationSession::OwnedOutside(RegistryStore& registry,
                                                          const std::vector<RowPlan>& plans) const
{
    // An extension that some plan acts on is the walk's to tell.
    std::unordered_set<std::wstring> acted;
    for (const RowPlan& plan : plans)
        if (plan.acts)
            acted.insert(RegistryFolded(plan.extension));
    std::vector<std::wstring> owned;
    const ClassRoot classes = ClassRootOf(Scope());
    for (const RowPlan& plan : plans) {
        if (plan.skip || acted.count(RegistryFolded(plan.extension)))
            continue;
        if (CReg(registry, classes).QueryString(ProgramKeyOf(plan.extension), L"")) {
            // Marking the extension here keeps a second row with the same extension from adding it
            // twice.
            acted.insert(RegistryFolded(plan.extension));
            owned.push_back(plan.extension);
        }
    }
    // Program keys of ours that no row names (a row deleted in the dialog).
    const std::unordered_set<std::wstring> named = FoldedExtensionsOf(plans);
    const auto listed = [&](const std::wstring& extension) { return named.count(RegistryFolded(extension)) != 0; };
    for (ProgramKeyFormat& key : FindProgramKeysIn(registry, classes, listed))
        owned.push_back(std::move(key.extension));
    return owned;
}

AssociateReport AssociationSession::Write(RegistryStore& target, const std::vector<RowPlan>& plans,
                                          ShellNotifier* shell) const
{
    // One walk of the registry for the rows and the registered application
    // (the caller's, when it walks already); the registry itself is read
    // through it too when it is what is written.
    std::optional<RegistryWalk> own;
    // A caller that already walks passes its RegistryWalk as the target, and that one is used
    // instead of putting a second walk on top of it.
    RegistryStore* walk = dynamic_cast<RegistryWalk*>(&target);
    if (!walk)
        walk = &own.emplace(target);
    RegistryStore& store = *walk;
    // When the target is m_registry itself, reads go through the walk as well. When it is a dry
    // run's copy, extensions that no plan acts on are read from m_registry, since the copy need
    // not hold their keys.
    RegistryStore& registry = &target == &m_registry ? store : m_registry;
    AssociateReport report;
    const bool associates = std::any_of(plans.begin(), plans.end(),
                                        [](const RowPlan& p) { return p.acts && p.action == RowAction::Associate; });
    // Without the player, one acting Associate plan stops the whole run, give-backs included. A
    // run of give-backs alone goes on if unassociateWithoutPlayer is set. The return comes before
    // the shell is prepared or a key is written.
    if (!PlayerPresent() && (associates || !m_options.unassociateWithoutPlayer)) {
        report.playerMissing = true;
        return report;
    }
    if (shell)
        shell->Prepare();
    // The ownership reads below depend on this having run: they look at the state the walk leaves
    // behind.
    report = WalkPlansIn(store, m_fs, m_settings, plans);

    const ApplicationInfo info{m_settings.m_mplayerPath, m_catalogue.m_texts.m_textAppDescription};
    // Giving back machine-wide also gives back this user's own associations;
    // their registration follows them, before the machine's (which the
    // merged classes would otherwise show through the per-user one).
    if (Scope() == AssocScope::Machine && UserRegistrationExists(store))
        UpdateRegisteredApplication(store, ApplicationRootsOf(AssocScope::User), info, OwnedPerUser(store, registry, plans));
    // Starts from what the walk found and adds the extensions outside it. OwnedOutside leaves out
    // the ones that plans act on, so the two lists do not overlap.
    std::vector<std::wstring> owned = report.owned;
    for (std::wstring& extension : OwnedOutside(registry, plans))
        owned.push_back(std::move(extension));
    const ApplicationUpdate application = UpdateRegisteredApplication(store, ApplicationRootsOf(Scope()), info, owned);
    // A taken application name is reported only if the player owns at least one extension that the
    // registration would serve.
    report.applicationNameTaken = application.nameTaken && !owned.empty();
    report.applicationError = application.error;
    // An error from the walk takes precedence: if a row failed, firstError stays the walk's and
    // the registration's error is found in applicationError alone.
    if (report.failed.empty())
        report.firstError = application.error;
    report.owned = std::move(owned);

    if (shell) {
        // The broadcasts go out even if no association changed; the plain notification is sent
        // only after something was associated or given back.
        if (m_options.iconSizeBroadcasts)
            RefreshShellIcons(target, *shell);
        else if (report.associated > 0 || !report.gaveBack.empty())
            shell->NotifyAssociationsChanged();
    }
    return report;
}

// Either key is enough, so a registration of which only one half is left is still found and
// updated.
bool AssociationSession::UserRegistrationExists(RegistryStore& store) const
{
    const ApplicationRoots user = ApplicationRootsOf(AssocScope::User);
    return KeyExists(store, user.software.root, user.software.prefix + kCapabilitiesPath) ||
           KeyExists(store, user.classes.root, user.classes.prefix + kApplicationKey);
}

// Lists what the per-user classes give the player after the walk, whatever the session's scope. It
// has to run after WalkPlansIn, because extensions that were acted on are read from the store the
// walk wrote.
std::vector<std::wstring> AssociationSession::OwnedPerUser(RegistryStore& store, RegistryStore& registry,
                                                          const std::vector<RowPlan>& plans) const
{
    const ClassRoot classes = ClassRootOf(AssocScope::User);
    std::unordered_set<std::wstring> seen;
    std::vector<std::wstring> owned;
    // What the walk touched is read where it wrote (a dry run's copy), the rest where it is.
    std::unordered_set<std::wstring> acted;
    for (const RowPlan& plan : plans)
        if (plan.acts)
            acted.insert(RegistryFolded(plan.extension));
    for (const RowPlan& plan : plans) {
        const std::wstring folded = RegistryFolded(plan.extension);
        // The skip test comes first, so a skipped row does not enter seen and its key can still
        // turn up in the search below. The insert lets a repeated extension through once.
        if (!plan.skip && seen.insert(folded).second &&
            CReg(acted.count(folded) ? store : registry, classes).QueryString(ProgramKeyOf(plan.extension), L""))
            owned.push_back(plan.extension);
    }
    // Extensions already checked above are left out even when they turned out not to be owned, so
    // the search adds just the keys no row named.
    const auto listed = [&](const std::wstring& extension) { return seen.count(RegistryFolded(extension)) != 0; };
    for (ProgramKeyFormat& key : FindProgramKeysIn(registry, classes, listed))
        owned.push_back(std::move(key.extension));
    return owned;
}

std::vector<KeyToCopy> KeysTouchedBy(RegistryStore& registry, AssocScope scope, const std::vector<RowPlan>& plans)
{
    std::vector<KeyToCopy> keys;
    const ClassRoot user = ClassRootOf(AssocScope::User);
    for (const RowPlan& plan : plans) {
        // A plan that does not act writes nothing, so it needs no keys.
        if (!plan.acts)
            continue;
        // A class key that exists per-user is copied from the machine's own
        // tree (the merged HKEY_CLASSES_ROOT would show the per-user one
        // there) and per-user beside it: a write through HKEY_CLASSES_ROOT
        // lands in the per-user key, and a machine-wide give-back reaches
        // the machine's key behind it. The others through HKEY_CLASSES_ROOT.
        for (const std::wstring& key : {ExtensionKeyOf(plan.extension), ProgramKeyOf(plan.extension)}) {
            if (KeyExists(registry, user.root, user.PathOf(key))) {
                keys.push_back({RegRoot::LocalMachine, MachineOwnClassRoot().PathOf(key)});
                keys.push_back({user.root, user.PathOf(key)});
            } else {
                keys.push_back({RegRoot::ClassesRoot, key});
            }
        }
        // Explorer's own key for an extension is per-user in both scopes.
        keys.push_back({RegRoot::CurrentUser, ExplorerKeyOf(plan.extension)});
    }
    // A machine-wide Write may update the per-user registration too, before the machine's. The
    // list follows that: User then Machine for the machine scope, User alone for the user scope.
    std::vector<AssocScope> registrations = {scope};
    if (scope == AssocScope::Machine)
        registrations.insert(registrations.begin(), AssocScope::User);
    for (const AssocScope registration : registrations) {
        const ApplicationRoots roots = ApplicationRootsOf(registration);
        keys.push_back({roots.software.root, roots.software.prefix + L"Software\\MPlayer"});
        keys.push_back({roots.software.root, roots.software.prefix + L"Software\\RegisteredApplications"});
        if (registration == AssocScope::Machine) { // and what an earlier 32-bit build left (RegisteredApplication.h)
            keys.push_back({RegRoot::LocalMachine, L"Software\\Wow6432Node\\MPlayer"});
            keys.push_back({RegRoot::LocalMachine, L"Software\\Wow6432Node\\RegisteredApplications"});
        }
        const std::wstring app = roots.classes.prefix + kApplicationKey;
        // Where a per-user application key exists, the merged root would show that one in place of
        // the machine's, so the machine's tree is named directly.
        if (roots.classes.root == RegRoot::ClassesRoot && KeyExists(registry, user.root, user.PathOf(kApplicationKey)))
            keys.push_back({RegRoot::LocalMachine, MachineOwnClassRoot().PathOf(kApplicationKey)});
        else
            keys.push_back({roots.classes.root, app});
    }
    return keys;
}

} // namespace brellin
