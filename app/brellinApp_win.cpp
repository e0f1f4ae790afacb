/*
 * Runs the page as a modal dialog, one copy at a time. InitInstance creates a named event; if that
 * existed already, it brings the running copy's window forward and stops. Otherwise it chooses the
 * language, loads the library if there is one and opens the page. Both paths return false.
 */
#include "app/brellinApp_win.h"

#include <commctrl.h>

#include "app/LanguageChoice_win.h"
#include "base/Paths.h"
#include "base/Platform.h"
#include "catalogue/PageTexts.h"
#include "page/CMAssosPage_win.h"
#include "win/Handles.h"
#include "win/Window.h"

namespace brellin {
// A second copy finds the first by the built-in title and brings it forward.
bool CbrellinApp::ActivateRunningCopy()
{
    wchar_t title[256] = {};
    LoadStringW(GetModuleHandleW(nullptr), kTextTitle, title, 256);
    HWND first = FindWindowW(nullptr, title);
    if (!first)
        return false;
    // A window is disabled while it shows a modal dialog, so the popup that was active last gets
    // the foreground.
    HWND popup = GetLastActivePopup(first);
    if (IsIconic(first))
        ShowWindow(first, SW_RESTORE);
    SetForegroundWindow(popup);
    return true;
}

bool CbrellinApp::InitInstance()
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    CMAssosPage::InitPlatform();

    // The handle must live until the page has closed, since the event marks this copy as running.
    // The last error must be read before another call can change it.
    win::UniqueKernelHandle instanceEvent(CreateEventW(nullptr, TRUE, TRUE, kInstanceEventName));
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        ActivateRunningCopy();
        return false;
    }

    const std::wstring programDir = ProgramDirectoryOf(RunningProgramPath());
    const LanguageChoice choice = ChooseDistributionLanguage(programDir);
    m_languageCode = choice.languageCode;
    m_dialogTemplateId = choice.templateId;
    if (choice.libraryPath.size() > 2) {
        m_savedResourceModule = win::ResourceModule();
        // Kept loaded for the life of the process: the page reads texts from it.
        m_languageModule = LoadLibraryW(choice.libraryPath.c_str());
    }

    {
        CMAssosPage page({m_languageModule, m_savedResourceModule, m_dialogTemplateId});
        page.DoModal();
    }
    return false;
}

} // namespace brellin
