// "Associate": the dialog's current state becomes registry changes.
#include "page/CMAssosPage.h"

#include "assoc/AssociateRows.h"
#include "assoc/RegisteredApplication.h"
#include "assoc/ShellRefresh_win.h"
#include "base/Platform.h"
#include "win/Handles.h"

namespace brellin {
namespace {
// The message box caption the framework would give: the program's name.
constexpr wchar_t kAppName[] = L"brellin";
} // namespace

AssocSettings CMAssosPage::CurrentAssocSettings() const
{
    AssocSettings s;
    s.m_mplayerPath = m_mplayerPath;
    s.m_programDir = m_programDir;
    s.m_iconLibrary = m_iconLibrary;
    s.m_mpcPath = m_mpcPath;
    s.m_specialConfigPresent = m_specialConfigPresent;
    s.m_rightMenuOpen = m_rightMenuOpen;
    s.m_rightMenuPlay = m_rightMenuPlay;
    s.m_dshowToMpc = m_dshowToMpc;
    s.m_textUse = m_textUse;
    s.m_textOpen = m_textOpen;
    s.m_textPlay = m_textPlay;
    s.m_scope = m_assocScope;
    return s;
}

std::vector<ListRowValues> CMAssosPage::ReadListRows() const
{
    std::vector<ListRowValues> rows(static_cast<size_t>(RowCount()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        ListRowValues& values = rows[static_cast<size_t>(row)];
        if (row >= m_builtinCount) {
            values.extension = m_list.GetItemText(row, 1);
            values.description = m_list.GetItemText(row, 2);
            values.type = FormatTypeOfName(m_list.GetItemText(row, 3), *this);
        }
        values.ticked = m_list.GetCheckbox(row, 0) != 0;
    }
    return rows;
}

void CMAssosPage::OnAssociate()
{
    if (!WriteAssociations())
        return;
    RefreshShellIcons(m_registry);
    ShowAssociateReport();
}

void CMAssosPage::ShowAssociateReport()
{
    if (!m_lastReport.AnythingToSay())
        return;
    std::wstring systemText;
    if (!m_lastReport.failed.empty() && m_lastReport.firstError != kRegOk) {
        wchar_t* buffer = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
            static_cast<DWORD>(m_lastReport.firstError), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (length && buffer)
            systemText.assign(buffer, length);
        LocalFree(buffer);
        while (!systemText.empty() && (systemText.back() == L'\n' || systemText.back() == L'\r'))
            systemText.pop_back();
        if (systemText.empty())
            systemText = L"Error " + std::to_wstring(m_lastReport.firstError);
    }
    const std::wstring text = AssociateReportText(m_lastReport, *this, systemText);
    MessageBoxW(hwnd(), text.c_str(), kAppName, MB_OK);
}

bool CMAssosPage::WriteAssociations()
{
    m_list.SettleEditors();
    UpdateData(true);
    const FileSystem& fs = RealFileSystem();
    if (!fs.Exists(m_mplayerPath)) {
        MessageBoxW(hwnd(), m_textNeedPlayer.c_str(), kAppName, MB_OK);
        return false;
    }
    m_iconLibrary = ChooseIconLibrary(fs, m_iconSetCombo.GetCurSel(), m_programDir, m_iconSetName,
                                      m_defaultIconLibrary);
    {
        // The walk changes no cell: the list only has to keep still, and
        // switching its redraw back on would cost a repaint for nothing.
        win::WindowUpdateLock lock(m_list.hwnd());
        m_lastReport =
            AssociateRows(m_registry, fs, CurrentAssocSettings(), m_formats, *this, m_builtinCount, ReadListRows());
    }
    UpdateRegisteredApplication(m_registry, ApplicationRootsOf(m_assocScope), {m_mplayerPath, m_textAppDescription},
                                m_lastReport.owned);
    return true;
}

} // namespace brellin
