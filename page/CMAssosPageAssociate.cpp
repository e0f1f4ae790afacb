// "Associate": the dialog's current state becomes registry changes.
#include "page/CMAssosPage.h"

#include "assoc/ShellRefresh_win.h"
#include "base/Platform.h"
#include "win/Handles.h"

namespace brellin {
namespace {
// The message box caption the framework would give: the program's name.
constexpr wchar_t kAppName[] = L"brellin";
} // namespace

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
    if (report.firstError != kRegOk) {
        wchar_t* buffer = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
            static_cast<DWORD>(report.firstError), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (length && buffer)
            systemText.assign(buffer, length);
        LocalFree(buffer);
        while (!systemText.empty() && (systemText.back() == L'\n' || systemText.back() == L'\r'))
            systemText.pop_back();
        if (systemText.empty())
            systemText = L"Error " + std::to_wstring(report.firstError);
    }
    const std::wstring text = AssociateReportText(report, Texts(), systemText);
    MessageBoxW(hwnd(), text.c_str(), kAppName, MB_OK);
}

bool CMAssosPage::WriteAssociations(ShellNotifier* shell)
{
    m_list.SettleEditors();
    UpdateData(true);
    const FileSystem& fs = RealFileSystem();
    if (!m_model.PlayerPresent(fs)) {
        MessageBoxW(hwnd(), Texts().m_textNeedPlayer.c_str(), kAppName, MB_OK);
        return false;
    }
    // The walk changes no cell: the list only has to keep still, and
    // switching its redraw back on would cost a repaint for nothing.
    win::WindowUpdateLock lock(m_list.hwnd());
    return m_model.Associate(m_registry, fs, shell);
}

} // namespace brellin
