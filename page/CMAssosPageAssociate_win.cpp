// "Associate": the dialog's current state becomes registry changes.
#include "page/CMAssosPage_win.h"

#include "assoc/ShellRefresh_win.h"
#include "base/Platform.h"
#include "win/Handles.h"
#include "win/SystemServices.h"

namespace brellin {

void CMAssosPage::OnAssociate()
{
    if (!WriteAssociations(&Win32ShellNotifier()))
        return;
    // Names that could not be registered are no longer ticked.
    ShowTicks();
    ShowAssociateReport();
}

void CMAssosPage::ShowAssociateReport()
{
    const AssociateReport& report = m_model.m_lastReport;
    if (!report.AnythingToSay())
        return;
    std::wstring systemText;
    if (report.firstError != kRegOk)
        systemText = win::SystemErrorText(static_cast<unsigned long>(report.firstError));
    const std::wstring text = AssociateReportText(report, Texts(), systemText);
    MessageBoxW(hwnd(), text.c_str(), kMessageCaption, MB_OK);
}

bool CMAssosPage::WriteAssociations(ShellNotifier* shell)
{
    m_list.SettleEditors();
    UpdateData(true);
    bool written = false;
    {
        // The walk changes no cell: the list only has to keep still, and
        // switching its redraw back on would cost a repaint for nothing.
        win::WindowUpdateLock lock(m_list.hwnd());
        written = m_model.Associate(m_registry, shell);
    }
    if (!written)
        MessageBoxW(hwnd(), Texts().m_textNeedPlayer.c_str(), kMessageCaption, MB_OK);
    return written;
}

} // namespace brellin
