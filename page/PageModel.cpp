#include "page/PageModel.h"

#include <algorithm>
#include <unordered_set>

#include "assoc/RegistryNames.h"
#include "session/FormatRows.h"
#include "session/Probe.h"

namespace brellin {

PageModel::PageModel(Catalogue catalogue, std::wstring programDir)
    : m_ownCatalogue(std::make_unique<Catalogue>(std::move(catalogue))), m_catalogue(*m_ownCatalogue),
      m_programDir(std::move(programDir))
{
}

void PageModel::Load(RegistryStore& registry, const FileSystem& fs)
{
    CMConfig settings;
    settings.Load(m_programDir + L"pz.ini");
    Load(settings, registry, fs);
}

void PageModel::Load(const CMConfig& settings, RegistryStore& registry, const FileSystem& fs)
{
    const AssociationSession& session = m_session.emplace(registry, fs, m_catalogue, m_programDir, settings);
    const MenuSwitches switches = session.Switches();
    m_rightMenuOpen = switches.rightMenuOpen;
    m_rightMenuPlay = switches.rightMenuPlay;
    m_dshowToMpc = switches.dshowToMpc;

    m_rows = ListRowsOf(session.Rows());
    // The icon set shown is the one the built-in formats were associated with.
    const size_t builtin = std::min(m_rows.size(), static_cast<size_t>(m_catalogue.m_builtinCount));
    for (size_t i = 0; i < builtin; ++i)
        m_rows[i].ticked = ProbeAssociation(registry, m_rows[i].extension);
    m_iconSetIndex = session.IconSetIndexOf(m_iconLibrary);
    for (size_t i = builtin; i < m_rows.size(); ++i)
        m_rows[i].ticked = ProbeAssociation(registry, UserExtensionOf(m_rows[i].extension));
    LoadUnlistedProgramKeys(registry);
}

bool PageModel::ProbeAssociation(RegistryStore& registry, const std::wstring& extension)
{
    // The detection state travels from the members into the free function and back, so the "first
    // associated format" rule spans all probes of this model and not just one call.
    IconLibraryDetection detection{m_iconLibrary, m_iconLibraryDetected};
    const bool associated = brellin::ProbeAssociation(registry, extension, detection);
    m_iconLibrary = std::move(detection.m_iconLibrary);
    m_iconLibraryDetected = detection.m_iconLibraryDetected;
    return associated;
}

// Formats associated from rows that are gone (added in an earlier run, since
// deleted or renamed) stay associated: they come back as ticked user rows, so
// that they can be given back. Only extensions a user row could register.
void PageModel::LoadUnlistedProgramKeys(RegistryStore& registry)
{
    std::unordered_set<std::wstring> named;
    for (const PageRow& row : m_rows)
        named.insert(RegistryFolded(row.builtin ? row.extension : UserExtensionOf(row.extension)));
    // True keeps a key out of the list. That covers extensions a row already names, and those
    // UserExtensionOf would alter or reject: a row showing one of them would lead to a different
    // key or to none when associated.
    const auto listed = [&](const std::wstring& extension) {
        return UserExtensionOf(extension) != extension || !IsUsableUserExtension(extension) ||
               named.count(RegistryFolded(extension)) != 0;
    };
    for (ProgramKeyFormat& format : FindProgramKeys(registry, listed)) {
        // Worked out before the next statement moves the strings out of format.
        const FormatType type = TypeOfProgramKey(format);
        m_rows.push_back({std::move(format.extension), std::move(format.description), type, true, false});
    }
}

void PageModel::ReadRows(int count, const std::function<std::wstring(int row, int column)>& cell,
                         const std::function<bool(int row)>& ticked)
{
    // The count must not be negative. Rows beyond it are dropped, and surviving built-in rows keep
    // the extension, description and type they had.
    m_rows.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        PageRow& row = m_rows[static_cast<size_t>(i)];
        row.builtin = i < m_catalogue.m_builtinCount;
        if (!row.builtin) {
            row.extension = cell(i, 1);
            row.description = cell(i, 2);
            // The cell holds the localized type name, so it is translated back with the same texts
            // that the catalogue carries.
            row.type = FormatTypeOfName(cell(i, 3), m_catalogue.m_texts);
        }
        row.ticked = ticked(i);
    }
}

std::array<int, 4> ListColumnWidths(int listWidth, int scrollBarWidth)
{
    const int width = listWidth - 2 - scrollBarWidth;
    // For a list 660 wide and a bar of 18, width is 640 and the columns become 50, 100, 300 and
    // 188. The last one absorbs what the integer divisions lose and stays 2 short of the full
    // width.
    std::array<int, 4> widths{width * 5 / 64, width * 10 / 64, width * 30 / 64, 0};
    widths[3] = width - (widths[0] + widths[1] + widths[2]) - 2;
    return widths;
}

int PageModel::Add()
{
    // The extension stays empty until ReadRows brings in what was typed into the cell.
    m_rows.push_back({L"", m_catalogue.m_texts.m_textAddPrompt, kFormatVideo, false, false});
    return static_cast<int>(m_rows.size()) - 1;
}

bool PageModel::Delete(int row)
{
    if (row < m_catalogue.m_builtinCount)
        return false;
    // Later rows move up by one, so an index obtained earlier from Add may then point at another
    // row.
    if (row < static_cast<int>(m_rows.size()))
        m_rows.erase(m_rows.begin() + row);
    return true;
}

void PageModel::TickAll()
{
    for (PageRow& row : m_rows)
        row.ticked = true;
}

void PageModel::TickNone()
{
    for (PageRow& row : m_rows)
        row.ticked = false;
}

void PageModel::TickVideo()
{
    // Found by position, two past m_audioEnd. With m_videoEnd 40 and m_audioEnd 70, rows 0 to 39
    // and row 72 are ticked and the others, user rows included, are cleared. A change in the
    // catalogue's order has to be matched here.
    const int pls = m_catalogue.m_audioEnd + 2;
    for (int i = 0, rows = static_cast<int>(m_rows.size()); i < rows; ++i)
        m_rows[static_cast<size_t>(i)].ticked = i < m_catalogue.m_videoEnd || i == pls;
}

AssocSettings PageModel::CurrentAssocSettings() const
{
    AssocSettings settings = WithSwitches(m_session->Settings(), Switches());
    settings.m_iconLibrary = m_iconLibrary;
    return settings;
}

std::vector<ListRowValues> PageModel::ListRows() const
{
    // The walk takes a built-in row's format from the catalogue, its tick from the row.
    std::vector<ListRowValues> values(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const PageRow& row = m_rows[i];
        if (!row.builtin)
            values[i] = {row.extension, row.description, row.type, false};
        // Set after the assignment above, which replaces the whole element and would otherwise
        // reset the tick.
        values[i].ticked = row.ticked;
        values[i].builtin = row.builtin;
    }
    return values;
}

bool PageModel::Associate(RegistryStore& store, ShellNotifier* shell)
{
    AssociationSession& session = *m_session;
    session.UseSwitches(Switches());
    session.UseIconSet(m_iconSetIndex, m_iconSetName);
    m_lastReport = session.Write(store, session.Plan(ListRows()), shell);
    if (m_lastReport.playerMissing)
        return false;
    m_iconLibrary = session.Settings().m_iconLibrary;
    // A name that cannot be registered is not associated, whatever its tick said.
    for (PageRow& row : m_rows)
        if (!row.builtin && !IsUsableUserExtension(UserExtensionOf(row.extension)))
            row.ticked = false;
    return true;
}

} // namespace brellin
