// The five list commands: the list's cells go to the model, the model's
// command changes it, and the list shows the change in one paint. The
// registry waits for "Associate".
#include "page/CMAssosPage_win.h"

#include "win/Handles.h"

namespace brellin {

void CMAssosPage::RunListCommand(const std::function<void()>& command)
{
    m_list.SettleEditors();
    CXListCtrl::UpdateLock lock(m_list);
    UpdateData(true);
    command();
}

void CMAssosPage::OnAdd()
{
    RunListCommand([&] {
        const int row = m_model.Add();
        ShowUserRow(row);
        // Below the visible rows the new one would seem not to have come at all.
        m_list.EnsureVisibleLater(row);
    });
}

void CMAssosPage::OnDelete()
{
    RunListCommand([&] {
        const int selected = m_list.GetCurSel();
        if (!m_model.Delete(selected)) {
            MessageBoxW(hwnd(), Texts().m_textCannotDelete.c_str(), Texts().m_textCaption.c_str(), MB_OK);
            return;
        }
        m_list.DeleteItem(selected);
    });
}

void CMAssosPage::OnAll()
{
    RunListCommand([&] {
        m_model.TickAll();
        ShowTicks();
    });
}

void CMAssosPage::OnNone()
{
    RunListCommand([&] {
        m_model.TickNone();
        ShowTicks();
    });
}

void CMAssosPage::OnVideo()
{
    RunListCommand([&] {
        m_model.TickVideo();
        ShowTicks();
    });
}

} // namespace brellin
