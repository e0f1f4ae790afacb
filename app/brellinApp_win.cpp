/*
 * Runs the tool's page as a modal dialog, one copy at a time. A named event shows whether another
 * copy is running; if so that copy is raised, otherwise the language is chosen and its library
 * loaded before the page is built from it.
 */
#include "app/brellinApp_win.h"

#include <commctrl.h>

#include "app/LanguageChoice_win.h"
#include "base/Paths.h"
#include "base/Platform.h"
#include "catalogue/PageTexts.h"
#include "page/CMAssosPage_win.h"
#include "win/Handles.h"
#include "win/ResourceTexts.h"
#include "win/Window.h"

namespace brellin {
// A second copy finds the first by the built-in title and brings it forward.
bool CbrellinApp::ActivateRunningCopy()
{
    const std::wstring title = win::ResourceTextSource(GetModuleHandleW(nullptr)).Load(kTextTitle);
    HWND first = FindWindowW(nullptr, title.c_str());
    if (!first)
        return false;
    // This is the dialog or message box the first copy has open, or its main window when it has
    // none.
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

    win::UniqueKernelHandle instanceEvent(CreateEventW(nullptr, TRUE, TRUE, kInstanceEventName));
    // CreateEventW returns a valid handle even when the event exists, so only the last error
    // separates the cases, and it must be read before another call replaces it.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        ActivateRunningCopy();
        return false;
    }

    const std::wstring programDir = ProgramDirectoryOf(RunningProgramPath());
    const LanguageChoice choice = ChooseDistributionLanguage(programDir);
    m_languageCode = choice.languageCode;
    m_dialogTemplateId = choice.templateId;
    if (choice.HasLibrary()) {
        m_savedResourceModule = win::ResourceModule();
        // Kept loaded for the life of the process: the page reads texts from it.
        m_languageModule = LoadLanguageLibrary(choice).release();
    }

    {
        CMAssosPage page({m_languageModule, m_savedResourceModule, m_dialogTemplateId});
        page.DoModal();
    }
    return false;
}

} // namespace brellin
