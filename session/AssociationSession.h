#pragma once
// One association, the same whoever asks for it: the dialog's Associate, every
// writing command of brellinc (its dry run and export too) and the --Open
// hand-off. The session builds the settings from the program directory,
// pz.ini, the files and the scope, chooses the icon library, plans the rows,
// walks them, updates the registered application, refreshes the shell and
// returns the report:
//   AssociationSession session(registry, fs, catalogue, programDir, config);
//   session.UseIconSet(index, name);                  // or UseIconSetInUse()
//   const auto plans = session.Plan(rows, actions);    // ListRowValues, RowAction
//   const AssociateReport report = session.Write(registry, plans, &shell);
// What differs between the programs on purpose is in SessionOptions and in
// the rows' actions (RowAction::Leave: brellinc's formats outside the selection).
#include <optional>
#include <string>
#include <vector>

#include "assoc/AssociateRows.h"
#include "assoc/RegistryStore.h"
#include "assoc/ShellRefresh.h"
#include "base/Platform.h"
#include "catalogue/Catalogue.h"
#include "config/Config.h"
#include "session/FormatRows.h"

namespace brellin {

struct SessionOptions {
    // --machine / --user; none: pz.ini's "assos_scope" decides.
    std::optional<AssocScope> scope;
    // The dialog also changes the shell icon size for two broadcasts, which
    // can take seconds; brellinc only calls SHChangeNotify.
    bool iconSizeBroadcasts = true;
    // brellinc gives formats back without mplayer.exe: an uninstaller may run
    // after the player is gone. The dialog writes nothing without it.
    bool unassociateWithoutPlayer = false;
    // brellinc's export-defaults needs the rows and their plans alone: the
    // session then reads neither the registry nor the disk (no scope, no
    // files, no icon sets).
    bool rowsOnly = false;
};

// The dialog's right-click-menu switches, as its check boxes hold them.
struct MenuSwitches {
    int rightMenuOpen = 1;
    int rightMenuPlay = 0;
    int dshowToMpc = 0;
};
AssocSettings WithSwitches(AssocSettings settings, const MenuSwitches& switches);

class AssociationSession {
public:
    // programDir: the distribution's directory with a trailing backslash;
    // config: its pz.ini, read.
    AssociationSession(RegistryStore& registry, const FileSystem& fs, const Catalogue& catalogue,
                       std::wstring programDir, const CMConfig& config, SessionOptions options = {});

    // The built-in rows, then pz.ini's user formats, with its two menu switches.
    const FormatRows& Rows() const { return m_rows; }
    // What the registrations read.
    const AssocSettings& Settings() const { return m_settings; }
    // The switches as pz.ini and the files set them (the DirectShow one is
    // ticked when Media Player Classic is there); the dialog's own replace them.
    MenuSwitches Switches() const;
    void UseSwitches(const MenuSwitches& switches);
    AssocScope Scope() const { return m_settings.m_scope; }
    bool PlayerPresent() const { return m_fs.Exists(m_settings.m_mplayerPath); }
    bool MpcPresent() const { return m_fs.Exists(m_settings.m_mpcPath); }

    // "micons.dll", then the icon sets found under "skin\".
    const std::vector<std::wstring>& IconSets() const { return m_iconSets; }
    // The index of the set whose library earlier associations named, 0 when none is.
    int IconSetIndexOf(const std::wstring& libraryName) const;
    // The icon library of the set chosen (index 0: the default library), as
    // the dialog's combo shows it; a set whose file is gone gives the default.
    void UseIconSet(int index, const std::wstring& name);
    // brellinc: the set that the first associated built-in format names.
    void UseIconSetInUse();

    // One plan per row (the tick's action when `actions` is shorter), each
    // extension acted on by one row.
    std::vector<RowPlan> Plan(const std::vector<ListRowValues>& rows, const std::vector<RowAction>& actions = {}) const;
    // Rows() planned with these actions.
    std::vector<RowPlan> PlanRows(const std::vector<RowAction>& actions) const;
    // The program keys "mplayer.<ext>" of both class roots that no plan
    // names, each as one more plan that gives it back.
    void AddUnlistedProgramKeys(std::vector<RowPlan>& plans) const;

    // Writes the plans to `store` (the registry, or a copy of its keys for a
    // dry run), then the registered application for what the player owns
    // afterwards, then tells `shell` when given. Nothing is written when the
    // player is needed and missing (report.playerMissing).
    AssociateReport Write(RegistryStore& store, const std::vector<RowPlan>& plans, ShellNotifier* shell) const;

private:
    // What the player owns that the plans leave alone, read from the registry.
    std::vector<std::wstring> OwnedOutside(RegistryStore& registry, const std::vector<RowPlan>& plans) const;
    // The per-user registration, and what this user's own classes give the player.
    bool UserRegistrationExists(RegistryStore& store) const;
    std::vector<std::wstring> OwnedPerUser(RegistryStore& store, RegistryStore& registry,
                                           const std::vector<RowPlan>& plans) const;

    RegistryStore& m_registry;
    const FileSystem& m_fs;
    const Catalogue& m_catalogue;
    SessionOptions m_options;
    FormatRows m_rows;
    AssocSettings m_settings;
    std::vector<std::wstring> m_iconSets;
};

// The keys a dry run must copy to show what Write changes for these plans:
// per plan the extension, program and Explorer keys (per-user and machine
// class keys where both take part), and the registered application's keys.
struct KeyToCopy {
    RegRoot root;
    std::wstring path;
};
std::vector<KeyToCopy> KeysTouchedBy(RegistryStore& registry, AssocScope scope, const std::vector<RowPlan>& plans);

} // namespace brellin
