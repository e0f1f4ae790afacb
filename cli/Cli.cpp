#include "cli/Cli.h"

#include <algorithm>
#include <optional>

#include "assoc/AssociateRows.h"
#include "assoc/CReg.h"
#include "assoc/Registration.h"
#include "assoc/RegistryNames.h"
#include "assoc/RegistryWalk.h"
#include "base/Strings.h"
#include "catalogue/Catalogue.h"
#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/DefaultAssociations.h"
#include "cli/ErrorTrackingStore.h"
#include "cli/FormatList.h"
#include "cli/RegistrySandbox.h"
#include "res/version.h"
#include "session/AssociationSession.h"
#include "session/ClassesShown.h"
#include "session/CurrentHandler.h"
#include "session/Probe.h"

namespace brellin {
namespace {

class Cli {
public:
    Cli(CliEnvironment& env) : m_env(env), m_store(env.store), m_catalogue(BuildCatalogue(env.texts))
    {
        // The dialog's words for a format that only an administrator may give back.
        LoadReportTexts(env.texts, m_catalogue.m_texts);
    }

    int Run(const std::vector<std::wstring>& args);

private:
    std::wstring Text(unsigned id) const { return m_env.texts.Load(id); }
    void Out(const std::wstring& text) { m_env.output.Out(text); }
    void Err(const std::wstring& text) { m_env.output.Err(text); }
    int UsageError(unsigned id, const std::wstring& a = {}, const std::wstring& b = {});
    std::wstring ErrorText(long error) const
    {
        // Success gives an empty text, and so does an environment without a converter; callers put
        // the result into a message either way.
        return error != kRegOk && m_env.errorText ? m_env.errorText(error) : L"";
    }

    bool LoadSettings(const CliRequest& request);
    // The plans of a selection: the rows chosen act, the others are left alone.
    bool Resolve(const CliRequest& request, std::vector<RowPlan>* plans);
    std::vector<RowPlan> RestorePlans() const;
    bool ProgramKeyExists(const std::wstring& extension, AssocScope scope);

    int List(bool json);
    // The default-associations file of the selection's formats.
    int ExportDefaults(const std::vector<RowPlan>& plans, const CliRequest& request);
    // Runs the session on the registry, or on a copy of what it touches whose
    // changes become .reg text (dry run and export).
    int Write(CliCommand command, const std::vector<RowPlan>& plans, const CliRequest& request);
    // That command's line of the usage and its examples, in the tool's language.
    std::wstring CommandHelp(CliCommand command) const;
    // Names what went wrong on standard error; the exit code it gives.
    int ReportProblems(const AssociateReport& report, bool names);

    CliEnvironment& m_env;
    ErrorTrackingStore m_store;
    // The registry for the whole command: the probe's reads serve the walk.
    std::optional<RegistryWalk> m_walk;
    RegistryStore& Registry() { return *m_walk; }
    Catalogue m_catalogue;
    CMConfig m_config;
    std::optional<AssociationSession> m_session;
    bool m_quiet = false;
};

int Cli::UsageError(unsigned id, const std::wstring& a, const std::wstring& b)
{
    Err(FillIn(Text(id), {a, b}) + L"\n\n" + Text(kCliUsage) + L"\n");
    return kExitUsage;
}

bool Cli::LoadSettings(const CliRequest& request)
{
    const std::wstring path = m_env.programDir + L"pz.ini";
    std::string bytes;
    const SettingsRead read = m_env.readSettings ? m_env.readSettings(path, &bytes) : SettingsRead::Missing;
    if (read == SettingsRead::Unreadable) {
        Err(FillIn(Text(kCliSettingsUnreadable), {path}) + L"\n");
        return false;
    }
    if (read == SettingsRead::Read)
        m_config.LoadBytes(bytes);
    SessionOptions options;
    if (request.machine)
        options.scope = AssocScope::Machine;
    else if (request.user)
        options.scope = AssocScope::User;
    options.iconSizeBroadcasts = false;
    options.unassociateWithoutPlayer = true;
    // The defaults file needs the rows alone: no registry, no player, no icons.
    options.rowsOnly = request.command == CliCommand::ExportDefaults;
    m_walk.emplace(m_store, request.command == CliCommand::List ? WalkAccess::Read : WalkAccess::Write);
    m_session.emplace(Registry(), m_env.fs, m_catalogue, m_env.programDir, m_config, options);
    // As the page shows it: the icon set that earlier associations used.
    if (!options.rowsOnly)
        m_session->UseIconSetInUse();
    return true;
}

bool Cli::ProgramKeyExists(const std::wstring& extension, AssocScope scope)
{
    const ClassRoot classes = ClassRootOf(scope);
    return KeyExists(Registry(), classes.root, classes.PathOf(ProgramKeyOf(extension)));
}

bool Cli::Resolve(const CliRequest& request, std::vector<RowPlan>* plans)
{
    const Selection& sel = request.selection;
    const std::vector<FormatRow>& rows = m_session->Rows().rows;
    // Every row with the extension the real run registers it under.
    const std::vector<RowPlan> planned = m_session->PlanRows({});
    std::vector<bool> chosen(rows.size(), false);
    for (size_t i = 0; i < rows.size(); ++i) {
        const FormatType type = rows[i].typeIndex;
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
        for (size_t i = 0; i < planned.size(); ++i) {
            if (!planned[i].skip && SameRegistryName(planned[i].extension, extension))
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
    const RowAction action = request.command == CliCommand::Unassociate ? RowAction::Unassociate : RowAction::Associate;
    std::vector<RowAction> actions(rows.size(), RowAction::Leave);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!chosen[i])
            continue;
        actions[i] = action;
        if (planned[i].skip && !m_quiet)
            Err(FillIn(Text(kCliSkipped), {rows[i].extension}) + L"\n");
    }
    *plans = m_session->PlanRows(actions);
    for (const std::wstring& extension : orphans)
        if (std::none_of(plans->begin(), plans->end(),
                         [&](const RowPlan& p) { return p.acts && SameRegistryName(p.extension, extension); }))
            plans->push_back(GiveBackPlan(extension));
    MarkActingRows(*plans);
    return true;
}

// Every format the tool may have associated: the rows, then every other
// "mplayer." program key of the per-user classes and of the machine's.
std::vector<RowPlan> Cli::RestorePlans() const
{
    // One action per session row, so the list must be as long as the rows. The keys without a row
    // are added to these plans afterwards.
    std::vector<RowPlan> plans =
        m_session->PlanRows(std::vector<RowAction>(m_session->Rows().rows.size(), RowAction::Unassociate));
    m_session->AddUnlistedProgramKeys(plans);
    return plans;
}

int Cli::ReportProblems(const AssociateReport& report, bool names)
{
    bool clean = true;
    if (names) {
        for (size_t i = 0; i < report.failed.size(); ++i)
            Err(FillIn(Text(kCliFormatFailed), {report.failed[i], ErrorText(report.failedErrors[i])}) + L"\n");
        clean = report.failed.empty();
    }
    // Only an administrator may change what all users get.
    for (const std::wstring& extension : report.machineWide)
        Err(FillIn(Text(kCliFormatFailed), {extension, m_catalogue.m_texts.m_textReportMachineWide}) + L"\n");
    if (report.applicationNameTaken) {
        Err(Text(kCliNameTaken) + L"\n");
    } else if (report.applicationError != kRegOk) {
        Err(FillIn(Text(kCliApplicationFailed), {ErrorText(report.applicationError)}) + L"\n");
        clean = false;
    }
    if (!clean)
        return kExitFailed;
    return report.machineWide.empty() ? kExitDone : kExitStaysForAllUsers;
}

int Cli::Write(CliCommand command, const std::vector<RowPlan>& plans, const CliRequest& request)
{
    const bool associate = command == CliCommand::Associate || command == CliCommand::ExportReg;
    const bool toText = request.dryRun || command == CliCommand::ExportReg;
    const AssociationSession& session = *m_session;

    if (!toText) {
        const AssociateReport report = session.Write(Registry(), plans, m_env.shell);
        if (report.playerMissing) {
            Err(m_catalogue.m_texts.m_textNeedPlayer + L" (" + session.Settings().m_mplayerPath + L")\n");
            return kExitFailed;
        }
        const int exitCode = ReportProblems(report, true);
        if (!m_quiet) {
            const size_t done = associate ? report.associated : report.gaveBack.size();
            Out(FillIn(Text(associate ? kCliAssociated : kCliUnassociated), {std::to_wstring(done)}) + L"\n");
        }
        return exitCode;
    }

    RegistrySandbox sandbox(Registry());
    std::vector<std::wstring> unreadable;
    for (const KeyToCopy& key : KeysTouchedBy(Registry(), session.Scope(), plans)) {
        m_store.Reset();
        if (!sandbox.CopyTree(key.root, key.path)) {
            Err(FillIn(Text(kCliFormatFailed), {key.path, ErrorText(m_store.LastError())}) + L"\n");
            unreadable.push_back(key.path);
        }
    }
    sandbox.Start();
    const AssociateReport report = session.Write(sandbox.Store(), plans, nullptr);
    if (report.playerMissing) {
        Err(m_catalogue.m_texts.m_textNeedPlayer + L" (" + session.Settings().m_mplayerPath + L")\n");
        return kExitFailed;
    }
    // A change that cannot be shown exactly is not shown, nor written, at all;
    // a format that only an administrator may give back is said, and the
    // rest shown.
    const int exitCode = ReportProblems(report, true);
    if (!unreadable.empty() || exitCode == kExitFailed)
        return kExitFailed;
    std::wstring text = RegFileText(sandbox.Changes());
    if (command != CliCommand::ExportReg) {
        std::wstring lines;
        for (const wchar_t c : text)
            if (c != L'\r')
                lines += c;
        Out(lines);
        return exitCode;
    }
    long error = 0;
    if (!m_env.writeFile || !m_env.writeFile(request.file, RegFileBytes(text), &error)) {
        Err(FillIn(Text(kCliFileFailed), {request.file, ErrorText(error)}) + L"\n");
        return kExitFailed;
    }
    if (!m_quiet)
        Out(FillIn(Text(kCliExported), {request.file}) + L"\n");
    return exitCode;
}

int Cli::ExportDefaults(const std::vector<RowPlan>& plans, const CliRequest& request)
{
    // One entry per extension, as associate registers it.
    std::vector<std::wstring> extensions;
    for (const RowPlan& plan : plans)
        if (plan.acts && plan.action == RowAction::Associate)
            extensions.push_back(plan.extension);
    long error = 0;
    if (!m_env.writeFile || !m_env.writeFile(request.file, DefaultAssociationsXml(extensions), &error)) {
        Err(FillIn(Text(kCliFileFailed), {request.file, ErrorText(error)}) + L"\n");
        return kExitFailed;
    }
    if (!m_quiet) {
        Out(FillIn(Text(kCliDefaultsExported), {request.file, std::to_wstring(extensions.size())}) + L"\n");
        Out(Text(kCliDefaultsNote) + L"\n");
    }
    return kExitDone;
}

int Cli::List(bool json)
{
    std::vector<FormatListEntry> entries;
    const std::vector<RowPlan> plans = m_session->PlanRows({});
    const std::vector<FormatRow>& rows = m_session->Rows().rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        FormatListEntry e;
        e.row = rows[i];
        e.passedOver = plans[i].skip;
        if (!e.passedOver)
            e.row.extension = plans[i].extension; // as it is registered: ".dotv" is dotv
        entries.push_back(std::move(e));
        if (plans[i].skip)
            continue;
        FormatListEntry& entry = entries.back();
        // The extension a user format is registered under, as the page probes it.
        const std::wstring& extension = plans[i].extension;
        IconLibraryDetection ignored;
        ignored.m_iconLibraryDetected = true;
        entry.associated = ProbeAssociation(Registry(), extension, ignored);
        // The program key the probe read, and the extension key beside it.
        entry.perUser = entry.associated && ScopeShowing(Registry(), ProgramKeyOf(extension)) == AssocScope::User;
        ReadPreviousHandler(Registry(), ClassRootOf(entry.perUser ? AssocScope::User : AssocScope::Machine), extension,
                            entry);
        entry.opensWith = CurrentHandlerOf(Registry(), extension).command;
    }
    Out(json ? FormatListJson(entries) : FormatListText(entries, m_env.texts));
    return kExitDone;
}

std::wstring Cli::CommandHelp(CliCommand command) const
{
    static constexpr std::pair<CliCommand, CliTextId> kExamples[] = {
        {CliCommand::List, kCliExamplesList},           {CliCommand::Associate, kCliExamplesAssociate},
        {CliCommand::Unassociate, kCliExamplesUnassociate}, {CliCommand::Restore, kCliExamplesRestore},
        {CliCommand::ExportReg, kCliExamplesExportReg},  {CliCommand::ExportDefaults, kCliExamplesExportDefaults},
    };
    // The command's own line of the usage, then its examples.
    const std::wstring usage = Text(kCliUsage);
    const std::wstring start = L"  " + std::wstring(CommandName(command));
    std::wstring line;
    for (size_t at = 0; at < usage.size();) {
        const size_t end = std::min(usage.find(L'\n', at), usage.size());
        const std::wstring candidate = usage.substr(at, end - at);
        if (candidate.starts_with(start) && (candidate.size() == start.size() || candidate[start.size()] == L' ')) {
            line = candidate.substr(2);
            break;
        }
        at = end + 1;
    }
    for (const auto& [c, id] : kExamples)
        if (c == command)
            return line + L"\n\n" + Text(id);
    return line;
}

int Cli::Run(const std::vector<std::wstring>& args)
{
    const CliRequest request = ParseCommandLine(args);
    m_quiet = request.quiet;
    if (request.help) {
        Out((request.command == CliCommand::None ? Text(kCliUsage) : CommandHelp(request.command)) + L"\n");
        return kExitDone;
    }
    if (request.version && request.errorText == 0) {
        Out(L"brellinc " BRELLIN_VERSION_TEXT L"\n");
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
        return Write(CliCommand::Unassociate, RestorePlans(), request);
    case CliCommand::Associate:
    case CliCommand::ExportReg:
    case CliCommand::Unassociate: {
        std::vector<RowPlan> plans;
        if (!Resolve(request, &plans))
            return kExitUsage;
        return Write(request.command, plans, request);
    }
    case CliCommand::ExportDefaults: {
        std::vector<RowPlan> plans;
        if (!Resolve(request, &plans))
            return kExitUsage;
        return ExportDefaults(plans, request);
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
