#pragma once
// The page without its window: the format rows with their ticks, the three
// right-click-menu switches and the icon set chosen, loaded from pz.ini, the
// registry and the distribution's files; the list commands change it and
// "Associate" writes what it holds. The paths, files, scope and icon sets
// are the association session's (AssociationSession.h), made at Load.
//   PageModel model(BuildCatalogue(texts), programDir);
//   model.Load(registry, RealFileSystem());   // pz.ini of programDir
//   model.TickVideo();
//   if (!model.Associate(registry, &shell)) ...   // no player: nothing written
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assoc/AssocScope.h"
#include "assoc/AssociateRows.h"
#include "assoc/RegistryStore.h"
#include "assoc/ShellRefresh.h"
#include "base/Platform.h"
#include "catalogue/Catalogue.h"
#include "config/Config.h"
#include "session/AssociationSession.h"

namespace brellin {

// One row of the format list, as the page holds it.
using PageRow = ListRowValues;

// The format list's four column widths for a list listWidth wide (its
// window) with a vertical scroll bar scrollBarWidth wide: 5, 10 and 30 64ths
// of what the bar and the borders leave, and the rest.
std::array<int, 4> ListColumnWidths(int listWidth, int scrollBarWidth);

class PageModel {
public:
    // programDir: the distribution's directory with a trailing backslash.
    PageModel(Catalogue catalogue, std::wstring programDir);

    // Load with the settings of programDir's pz.ini.
    void Load(RegistryStore& registry, const FileSystem& fs);
    // The built-in rows, then the user's formats of the settings, each ticked
    // when the player owns it; then the formats of program keys of ours that
    // no row names, ticked. Also the switches and the icon set in use. The
    // session made here reads `registry` and `fs` until the next Load.
    void Load(const CMConfig& settings, RegistryStore& registry, const FileSystem& fs);

    // The session's, once loaded: what the registrations read (paths, files,
    // texts, scope), the icon sets found, and whether the DirectShow switch
    // can be ticked.
    const AssocSettings& Settings() const { return m_session->Settings(); }
    AssocScope Scope() const { return m_session->Scope(); }
    const std::vector<std::wstring>& IconSets() const { return m_session->IconSets(); }
    bool MpcPresent() const { return m_session->MpcPresent(); }

    // The list commands. Add appends an unticked user row (video, the
    // prompt as its description) and gives its index. Delete refuses a
    // built-in row or no row (-1) with false; a row past the end is no row to
    // delete and nothing happens.
    int Add();
    bool Delete(int row);
    void TickAll();
    void TickNone();
    // Every built-in video format and the "pls" playlist, nothing else.
    void TickVideo();

    // The list's rows as the page shows them: `count` rows, the built-in ones
    // known by their place (only their tick is read), the user rows with
    // their cells (1 extension, 2 description, 3 the type's name).
    void ReadRows(int count, const std::function<std::wstring(int row, int column)>& cell,
                  const std::function<bool(int row)>& ticked);

    // What the registrations read with the page's switches and icon library
    // as they stand, and the rows the walk reads.
    AssocSettings CurrentAssocSettings() const;
    std::vector<ListRowValues> ListRows() const;
    // False, with nothing written, when the player is missing. Otherwise the
    // session of Load writes every row to `store` (that registry, or a store
    // on it) with the page's switches and the icon set chosen, and tells the
    // shell when given; m_lastReport tells what failed, and user rows whose
    // names were passed over are no longer ticked.
    bool Associate(RegistryStore& store, ShellNotifier* shell = nullptr);

    // Whether the player owns `extension`; the first associated format probed
    // also tells the icon library of earlier associations.
    bool ProbeAssociation(RegistryStore& registry, const std::wstring& extension);

private:
    std::unique_ptr<Catalogue> m_ownCatalogue; // where the session finds it, wherever the model moves

public:
    Catalogue& m_catalogue; // texts, built-in formats, the Type cell's choices
    std::vector<PageRow> m_rows;
    // The dialog's switches: check boxes 1109, 1110 and 1111.
    int m_rightMenuOpen = 1;
    int m_rightMenuPlay = 0;
    int m_dshowToMpc = 0;
    // The icon set chosen and its name as shown (an index into IconSets()).
    int m_iconSetIndex = 0;
    std::wstring m_iconSetName;
    // The icon library that earlier associations named; after Associate the one written.
    std::wstring m_iconLibrary = L"micons.dll";
    bool m_iconLibraryDetected = false;
    AssociateReport m_lastReport;

private:
    MenuSwitches Switches() const { return {m_rightMenuOpen, m_rightMenuPlay, m_dshowToMpc}; }
    void LoadUnlistedProgramKeys(RegistryStore& registry);

    std::wstring m_programDir;
    std::optional<AssociationSession> m_session;
};

} // namespace brellin
