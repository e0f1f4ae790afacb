// The five list commands: the list's cells go to the model, the model's
// command changes it, and the list shows the change in one paint. The
// registry waits for "Associate".
#include "page/CMAssosPage_win.h"

#include "win/Handles.h"

namespace brellin {

void CMAssosPage::OnAdd()
{
    m_list.SettleEditors();
    CXListCtrl::UpdateLock lock(m_list);
    UpdateData(true);
    const int row = m_model.Add();
    ShowUserRow(row);
    // Below the visible rows the new one would seem not to have come at all.
    m_list.EnsureVisibleLater(row);
}

void CMAssosPage::OnDelete()
{
    m_list.SettleEditors();
    CXListCtrl::UpdateLock lock(m_list);
    UpdateData(true);
    const int selected = m_list.GetCurSel();
    if (!m_model.Delete(selected)) {
        MessageBoxW(hwnd(), Texts().m_textCannotDelete.c_str(), Texts().m_textCaption.c_str(), MB_OK);
        return;
    }
    m_list.DeleteItem(selected);
}

void CMAssosPage::OnAll()
{
    m_list.SettleEditors();
    CXListCtrl::UpdateLock lock(m_list);
    UpdateData(true);
    m_model.TickAll();
    ShowTicks();
}

void CMAssosPage::OnNone()
{
    m_list.SettleEditors();
    CXListCtrl::UpdateLock lock(m_list);
    UpdateData(true);
    m_model.TickNone();
    ShowTicks();
}

void CMAssosPage::OnVideo()
{
    m_list.SettleEditors();
    CXListCtrl::UpdateLock lock(m_list);
    UpdateData(true);
    m_model.TickVideo();
    ShowTicks();
}

} // namespace brellin
