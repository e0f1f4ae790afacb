// The five list commands. They change the list only; the registry waits for
// "Associate".
#include "page/CMAssosPage.h"

#include "win/Handles.h"

namespace brellin {

void CMAssosPage::OnAdd()
{
    m_list.SettleEditors();
    CXListCtrl::UpdateLock lock(m_list);
    const int row = RowCount();
    m_list.InsertItem(row, L"");
    m_list.SetCheckbox(row, 0, 0);
    m_list.SetItemText(row, 1, L"");
    m_list.SetEdit(row, 1);
    m_list.SetItemText(row, 2, m_textAddPrompt.c_str());
    m_list.SetEdit(row, 2);
    m_list.SetComboBox(row, 3, TRUE, &m_typeNames, kTypeListHeight, 0, FALSE);
    // Below the visible rows the new one would seem not to have come at all.
    m_list.EnsureVisibleLater(row);
}

void CMAssosPage::OnDelete()
{
    m_list.SettleEditors();
    CXListCtrl::UpdateLock lock(m_list);
    const int selected = m_list.GetCurSel();
    if (selected < m_builtinCount) {
        MessageBoxW(hwnd(), m_textCannotDelete.c_str(), m_textCaption.c_str(), MB_OK);
        return;
    }
    m_list.DeleteItem(selected);
}

void CMAssosPage::OnAll()
{
    m_list.SettleEditors();
    CXListCtrl::UpdateLock lock(m_list);
    for (int row = 0, rows = RowCount(); row < rows; ++row)
        m_list.SetCheckbox(row, 0, 1);
}

void CMAssosPage::OnNone()
{
    m_list.SettleEditors();
    CXListCtrl::UpdateLock lock(m_list);
    for (int row = 0, rows = RowCount(); row < rows; ++row)
        m_list.SetCheckbox(row, 0, 0);
}

// Every built-in video format and the "pls" playlist.
void CMAssosPage::OnVideo()
{
    m_list.SettleEditors();
    CXListCtrl::UpdateLock lock(m_list);
    for (int row = 0, rows = RowCount(); row < rows; ++row)
        m_list.SetCheckbox(row, 0, row < m_videoEnd || row == m_audioEnd + 2 ? 1 : 0);
}

} // namespace brellin
