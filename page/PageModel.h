#pragma once
// The page without its window: the format rows with their ticks, the three
// right-click-menu switches, the icon sets, the paths and the scope, loaded
// from pz.ini, the registry and the distribution's files; the list commands
// change it and "Associate" writes what it holds.
//   PageModel model(BuildCatalogue(texts), programDir);
//   model.Load(registry, RealFileSystem());   // pz.ini of programDir
//   model.TickVideo();
//   if (!model.Associate(registry, fs, &shell)) ...   // no player: nothing written
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "assoc/AssocScope.h"
#include "assoc/AssociateRows.h"
#include "assoc/RegistryStore.h"
#include "assoc/ShellRefresh.h"
#include "base/Platform.h"
#include "catalogue/Catalogue.h"
#include "config/Config.h"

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
    // no row names, ticked. Also the scope, the switches, the icon sets and
    // what the distribution has.
    void Load(const CMConfig& settings, RegistryStore& registry, const FileSystem& fs);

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

    // What "Associate" hands to the registrations, and the rows its walk reads.
    AssocSettings CurrentAssocSettings() const;
    std::vector<ListRowValues> ListRows() const;
    bool PlayerPresent(const FileSystem& fs) const { return fs.Exists(m_mplayerPath); }
    // False, with nothing written, when the player is missing. Otherwise the
    // association session of every row (AssociationSession.h) with the icon
    // set chosen, the shell told when given; m_lastReport tells what failed,
    // and user rows whose names were passed over are no longer ticked.
    bool Associate(RegistryStore& registry, const FileSystem& fs, ShellNotifier* shell = nullptr);

    // Whether the player owns `extension`; the first associated format probed
    // also tells the icon library of earlier associations.
    bool ProbeAssociation(RegistryStore& registry, const std::wstring& extension);

    Catalogue m_catalogue; // texts, built-in formats, the Type cell's choices
    std::vector<PageRow> m_rows;
    int m_rightMenuOpen = 1;
    int m_rightMenuPlay = 0;
    int m_dshowToMpc = 0;
    bool m_mpcPresent = false; // the DirectShow switch can be ticked
    // The icon sets: "micons.dll", then those under "skin\"; the one chosen and its name as shown.
    std::vector<std::wstring> m_iconSets;
    int m_iconSetIndex = 0;
    std::wstring m_iconSetName;
    std::wstring m_iconLibrary = L"micons.dll";
    bool m_iconLibraryDetected = false;
    std::wstring m_defaultIconLibrary;
    std::wstring m_programDir;
    std::wstring m_mplayerPath;
    std::wstring m_mpcPath;
    bool m_specialConfigPresent = false;
    // Where Associate writes the class keys: pz.ini's "assos_scope".
    AssocScope m_assocScope = AssocScope::Machine;
    AssociateReport m_lastReport;

private:
    CMConfig m_settings; // pz.ini as loaded
    void LoadUnlistedProgramKeys(RegistryStore& registry);
};

} // namespace brellin
