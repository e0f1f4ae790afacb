#include "cli/Cli.h"

#include <set>

#include "assoc/AssociateRows.h"
#include "assoc/CReg.h"
#include "assoc/Registration.h"
#include "base/Strings.h"
#include "catalogue/Catalogue.h"
#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/ErrorTrackingStore.h"
#include "cli/FormatList.h"
#include "cli/RegistrySandbox.h"
#include "page/FormatRows.h"
#include "page/Probe.h"

namespace brellin {
namespace {

constexpr wchar_t kDefaultIconSet[] = L"micons.dll";

// One format to work on: a list row, or (row -1) a program key of ours that
// no row names, which can only be un-associated.
struct Target {
    int row = -1;
    std::wstring extension;
    // Machine scope: the per-user association is given back first (restore).
    bool alsoUser = false;
};

struct Failure {
    std::wstring extension;
    long error = 0;
    bool machineWide = false; // refused in user scope: associated for all users
};

class Cli {
public:
    Cli(CliEnvironment& env) : m_env(env), m_store(env.store), m_catalogue(BuildCatalogue(env.texts)) {}

    int Run(const std::vector<std::wstring>& args);

private:
    std::wstring Text(unsigned id) const { return m_env.texts.Load(id); }
    void Out(const std::wstring& text) { m_env.output.Out(text); }
    void Err(const std::wstring& text) { m_env.output.Err(text); }
    int UsageError(unsigned id, const std::wstring& a = {}, const std::wstring& b = {});

    bool LoadSettings(const CliRequest& request);
    bool PlayerPresent();
    void ChooseIconLibrary();
    bool Resolve(const CliRequest& request, std::vector<Target>* targets);
    std::vector<Target> RestoreTargets();
    bool ProgramKeyExists(const std::wstring& extension, AssocScope scope);

    int List(bool json);
    // Runs the registrations on the registry, or on a copy of what they touch
    // whose changes become .reg text (dry run and export).
    int Write(CliCommand command, const std::vector<Target>& targets, const CliRequest& request);
    bool Register(RegistryStore& store, const Target& target, bool associate, bool* machineWide);
    bool RegisterIn(RegistryStore& store, const Target& target, bool associate, AssocScope scope,
                    bool* machineWide);
    bool CopyKeys(RegistrySandbox& sandbox, const Target& target);
    void ReportFailures(const std::vector<Failure>& failures);

    CliEnvironment& m_env;
    ErrorTrackingStore m_store;
    Catalogue m_catalogue;
    CMConfig m_config;
    FormatRows m_rows;
    AssocSettings m_settings;
    bool m_quiet = false;
};

int Cli::UsageError(unsigned id, const std::wstring& a, const std::wstring& b)
{
    Err(FormatText(Text(id), {a, b}) + L"\n\n" + Text(kCliUsage) + L"\n");
    return kExitUsage;
}

bool Cli::LoadSettings(const CliRequest& request)
{
    const std::wstring path = m_env.programDir + L"pz.ini";
    std::string bytes;
    const SettingsRead read = m_env.readSettings ? m_env.readSettings(path, &bytes) : SettingsRead::Missing;
    if (read == SettingsRead::Unreadable) {
        Err(FormatText(Text(kCliSettingsUnreadable), {path}) + L"\n");
        return false;
    }
    if (read == SettingsRead::Read)
        m_config.LoadBytes(bytes);
    m_rows = BuildFormatRows(m_catalogue, m_config);

    AssocSettings& s = m_settings;
    s.m_programDir = m_env.programDir;
    s.m_mplayerPath = m_env.programDir + L"mplayer.exe";
    s.m_mpcPath = m_env.programDir + L"tools\\mplayerc.exe";
    s.m_specialConfigPresent = m_env.fs.Exists(m_env.programDir + L"SpecialConfig");
    s.m_rightMenuOpen = m_rows.rightMenuOpen;
    s.m_rightMenuPlay = m_rows.rightMenuPlay;
    // The page ticks the switch when Media Player Classic is there.
    s.m_dshowToMpc = m_env.fs.Exists(s.m_mpcPath) ? 1 : 0;
    s.m_textUse = m_catalogue.m_texts.m_textUse;
    s.m_textOpen = m_catalogue.m_texts.m_textOpen;
    s.m_textPlay = m_catalogue.m_texts.m_textPlay;
    std::wstring scope;
    m_config.GetValue(L"assos_scope", scope);
    s.m_scope = request.machine ? AssocScope::Machine
                : request.user  ? AssocScope::User
                                : DecideAssocScope(m_store, scope);
    ChooseIconLibrary();
    return true;
}

// As the page: the icon set that earlier associations used, when it is one of
// the sets under "skin", else the default library.
void Cli::ChooseIconLibrary()
{
    IconLibraryDetection detection;
    for (const FormatRow& row : m_rows.rows) {
        if (detection.m_iconLibraryDetected)
            break;
        ProbeAssociation(m_store, row.extension, detection);
    }
    const std::wstring name = detection.m_iconLibrary;
    const std::wstring lower = LowerAscii(name);
    const bool iconSet = name != kDefaultIconSet && lower.starts_with(L"micons") && lower.ends_with(L".dll") &&
                         m_env.fs.Exists(m_env.programDir + L"skin\\" + name);
    m_settings.m_iconLibrary = brellin::ChooseIconLibrary(m_env.fs, iconSet ? 1 : 0, m_env.programDir, name,
                                                          m_env.programDir + kDefaultIconSet);
}

bool Cli::PlayerPresent()
{
    if (m_env.fs.Exists(m_settings.m_mplayerPath))
        return true;
    Err(m_catalogue.m_texts.m_textNeedPlayer + L" (" + m_settings.m_mplayerPath + L")\n");
    return false;
}

bool Cli::ProgramKeyExists(const std::wstring& extension, AssocScope scope)
{
    const ClassRoot classes = ClassRootOf(scope);
    StoreKey key(m_store);
    return m_store.OpenKey(classes.root, classes.PathOf(ProgramKeyOf(extension)), RegAccess::Read, key.put()) ==
           kRegOk;
}

bool Cli::Resolve(const CliRequest& request, std::vector<Target>* targets)
{
    const Selection& sel = request.selection;
    std::vector<bool> chosen(m_rows.rows.size(), false);
    for (size_t i = 0; i < m_rows.rows.size(); ++i) {
        const FormatType type = m_rows.rows[i].typeIndex;
        chosen[i] = sel.all || (sel.video && type == kFormatVideo) || (sel.audio && type == kFormatAudio) ||
                    (sel.playlist && type == kFormatPlaylist);
    }
    std::vector<std::wstring> orphans;
    for (const std::wstring& extension : sel.extensions) {
        if (!IsUsableUserExtension(extension)) {
            UsageError(kCliBadExtension, extension);
            return false;
        }
        bool found = false;
        for (size_t i = 0; i < m_rows.rows.size() && !found; ++i) {
            if (FoldedExtension(m_rows.rows[i].extension) == FoldedExtension(extension))
                chosen[i] = found = true;
        }
        if (found)
            continue;
        if (request.command == CliCommand::Unassociate &&
            (ProgramKeyExists(extension, AssocScope::User) || ProgramKeyExists(extension, AssocScope::Machine))) {
            orphans.push_back(extension);
            continue;
        }
        UsageError(kCliUnknownFormat, extension);
        return false;
    }
    // One registration per extension, as the dialog's walk: the first row that names it.
    std::set<std::wstring> seen;
    for (size_t i = 0; i < m_rows.rows.size(); ++i) {
        if (!chosen[i])
            continue;
        const std::wstring& extension = m_rows.rows[i].extension;
        if (!IsUsableUserExtension(extension)) {
            if (!m_quiet)
                Err(FormatText(Text(kCliSkipped), {extension}) + L"\n");
            continue;
        }
        if (seen.insert(FoldedExtension(extension)).second)
            targets->push_back({static_cast<int>(i), extension});
    }
    for (const std::wstring& extension : orphans)
        if (seen.insert(FoldedExtension(extension)).second)
            targets->push_back({-1, extension});
    return true;
}

// Every format the tool may have associated: the rows, then every other
// "mplayer." program key of the per-user classes and of the machine's.
std::vector<Target> Cli::RestoreTargets()
{
    std::vector<Target> targets;
    std::set<std::wstring> seen;
    for (size_t i = 0; i < m_rows.rows.size(); ++i) {
        const std::wstring& extension = m_rows.rows[i].extension;
        if (IsUsableUserExtension(extension) && seen.insert(FoldedExtension(extension)).second)
            targets.push_back({static_cast<int>(i), extension});
    }
    const std::wstring prefix = kProgramKeyPrefix;
    for (const AssocScope scope : {AssocScope::User, AssocScope::Machine}) {
        const ClassRoot classes = ClassRootOf(scope);
        StoreKey root(m_store);
        if (m_store.OpenKey(classes.root, classes.PathOf(L""), RegAccess::Read, root.put()) != kRegOk)
            continue;
        std::wstring name;
        std::vector<std::wstring> found;
        for (std::uint32_t i = 0; m_store.EnumKey(root.get(), i, &name) == kRegOk; ++i) {
            if (name.size() > prefix.size() &&
                FoldedExtension(name.substr(0, prefix.size())) == FoldedExtension(prefix))
                found.push_back(name.substr(prefix.size()));
        }
        for (const std::wstring& extension : found)
            if (seen.insert(FoldedExtension(extension)).second)
                targets.push_back({-1, extension});
    }
    // Giving back machine-wide leaves the per-user keys, which Windows shows
    // first; they go too.
    if (m_settings.m_scope == AssocScope::Machine)
        for (Target& target : targets)
            target.alsoUser = ProgramKeyExists(target.extension, AssocScope::User);
    return targets;
}

bool Cli::Register(RegistryStore& store, const Target& target, bool associate, bool* machineWide)
{
    bool done = true;
    if (target.alsoUser && m_settings.m_scope == AssocScope::Machine) {
        // Still associated for all users is what the machine-wide pass is for.
        bool stillMachineWide = false;
        done = RegisterIn(store, target, associate, AssocScope::User, &stillMachineWide) || stillMachineWide;
    }
    return RegisterIn(store, target, associate, m_settings.m_scope, machineWide) && done;
}

bool Cli::RegisterIn(RegistryStore& store, const Target& target, bool associate, AssocScope scope,
                     bool* machineWide)
{
    RowPlan plan;
    if (target.row >= 0) {
        plan = PlanFormatRow(m_catalogue, m_rows, target.row, associate);
    } else {
        plan.extension = target.extension;
        plan.ticked = false;
    }
    AssocSettings settings = m_settings;
    settings.m_scope = scope;
    RowOutcome outcome;
    const bool registered = RegisterRow(store, m_env.fs, settings, plan, &outcome);
    if (outcome.machineWide) {
        // Only an administrator may change what all users get.
        *machineWide = true;
        return false;
    }
    if (associate)
        return registered && !outcome.failed;
    // Giving back has worked when the extension no longer names the program
    // key and no kept handler waits in the backup.
    CReg reg(store, ClassRootOf(scope));
    const std::wstring extensionKey = ExtensionKeyOf(target.extension);
    if (reg.QueryString(extensionKey, L"") && reg.Text() == ProgramKeyOf(target.extension))
        return false;
    return !reg.QueryString(extensionKey, kBackupValueName);
}

// The keys a registration may touch. Where the per-user classes take part,
// a class key that also exists per-user is copied from the machine's own tree
// (the merged HKEY_CLASSES_ROOT would show the per-user key there), and the
// per-user key beside it; the other class keys through HKEY_CLASSES_ROOT.
bool Cli::CopyKeys(RegistrySandbox& sandbox, const Target& target)
{
    const ClassRoot user = ClassRootOf(AssocScope::User);
    const bool perUser = m_settings.m_scope == AssocScope::User || target.alsoUser;
    for (const std::wstring& key : {ExtensionKeyOf(target.extension), ProgramKeyOf(target.extension)}) {
        StoreKey probe(m_store);
        const bool userKey =
            perUser && m_store.OpenKey(user.root, user.PathOf(key), RegAccess::Read, probe.put()) == kRegOk;
        probe.reset();
        const bool machineCopied =
            userKey ? sandbox.CopyTree(RegRoot::LocalMachine, std::wstring(kMachineClassesPath) + L"\\" + key)
                    : sandbox.CopyTree(RegRoot::ClassesRoot, key);
        if (!machineCopied || (userKey && !sandbox.CopyTree(user.root, user.PathOf(key))))
            return false;
    }
    return sandbox.CopyTree(RegRoot::CurrentUser, ExplorerKeyOf(target.extension));
}

void Cli::ReportFailures(const std::vector<Failure>& failures)
{
    for (const Failure& f : failures) {
        std::wstring reason = f.error != 0 && m_env.errorText ? m_env.errorText(f.error) : L"";
        if (f.machineWide)
            reason = m_catalogue.m_texts.m_textReportMachineWide;
        Err(FormatText(Text(kCliFormatFailed), {f.extension, reason}) + L"\n");
    }
}

int Cli::Write(CliCommand command, const std::vector<Target>& targets, const CliRequest& request)
{
    const bool associate = command == CliCommand::Associate || command == CliCommand::ExportReg;
    const bool toText = request.dryRun || command == CliCommand::ExportReg;
    std::vector<Failure> failures;
    size_t done = 0;

    if (!toText) {
        for (const Target& target : targets) {
            m_store.Reset();
            bool machineWide = false;
            if (Register(m_store, target, associate, &machineWide))
                ++done;
            else
                failures.push_back({target.extension, m_store.LastError(), machineWide});
        }
        if (done > 0 && m_env.shell)
            m_env.shell->NotifyAssociationsChanged();
        ReportFailures(failures);
        if (!m_quiet)
            Out(FormatText(Text(associate ? kCliAssociated : kCliUnassociated), {std::to_wstring(done)}) + L"\n");
        return failures.empty() ? kExitDone : kExitFailed;
    }

    RegistrySandbox sandbox(m_store);
    for (const Target& target : targets) {
        m_store.Reset();
        if (!CopyKeys(sandbox, target))
            failures.push_back({target.extension, m_store.LastError()});
    }
    sandbox.Start();
    for (const Target& target : targets) {
        bool machineWide = false;
        if (!Register(sandbox.Store(), target, associate, &machineWide))
            failures.push_back({target.extension, 0, machineWide});
    }
    // A change that cannot be shown exactly is not shown, nor written, at all.
    if (!failures.empty()) {
        ReportFailures(failures);
        return kExitFailed;
    }
    std::wstring text = RegFileText(sandbox.Changes());
    if (command != CliCommand::ExportReg) {
        std::wstring lines;
        for (const wchar_t c : text)
            if (c != L'\r')
                lines += c;
        Out(lines);
        return kExitDone;
    }
    long error = 0;
    if (!m_env.writeFile || !m_env.writeFile(request.file, RegFileBytes(text), &error)) {
        Err(FormatText(Text(kCliFileFailed),
                       {request.file, error != 0 && m_env.errorText ? m_env.errorText(error) : L""}) +
            L"\n");
        return kExitFailed;
    }
    if (!m_quiet)
        Out(FormatText(Text(kCliExported), {request.file}) + L"\n");
    return kExitDone;
}

int Cli::List(bool json)
{
    std::vector<FormatListEntry> entries;
    for (const FormatRow& row : m_rows.rows) {
        FormatListEntry e;
        e.row = row;
        IconLibraryDetection ignored;
        ignored.m_iconLibraryDetected = true;
        e.associated = ProbeAssociation(m_store, row.extension, ignored);
        // The per-user program key wins, as in the probe.
        e.perUser = e.associated && ProgramKeyExists(row.extension, AssocScope::User);
        ReadPreviousHandler(m_store, ClassRootOf(e.perUser ? AssocScope::User : AssocScope::Machine), e);
        e.opensWith = m_env.opensWith ? m_env.opensWith(row.extension) : OpenCommandOf(m_store, row.extension);
        entries.push_back(std::move(e));
    }
    Out(json ? FormatListJson(entries) : FormatListText(entries, m_env.texts));
    return kExitDone;
}

int Cli::Run(const std::vector<std::wstring>& args)
{
    const CliRequest request = ParseCommandLine(args);
    m_quiet = request.quiet;
    if (request.help) {
        Out(Text(kCliUsage) + L"\n");
        return kExitDone;
    }
    if (request.errorText != 0)
        return UsageError(request.errorText, request.errorArgument, request.errorArgument2);
    if (!LoadSettings(request))
        return kExitFailed;

    switch (request.command) {
    case CliCommand::List:
        return List(request.json);
    case CliCommand::Restore:
        return Write(CliCommand::Unassociate, RestoreTargets(), request);
    case CliCommand::Associate:
    case CliCommand::ExportReg:
    case CliCommand::Unassociate: {
        std::vector<Target> targets;
        if (!Resolve(request, &targets))
            return kExitUsage;
        // Only what points Explorer at the player needs the player.
        if (request.command != CliCommand::Unassociate && !PlayerPresent())
            return kExitFailed;
        return Write(request.command, targets, request);
    }
    case CliCommand::None:
        break;
    }
    return UsageError(kCliNoCommand);
}

} // namespace

int RunCli(const std::vector<std::wstring>& args, CliEnvironment& env)
{
    return Cli(env).Run(args);
}

} // namespace brellin
