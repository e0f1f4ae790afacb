#pragma once
// The application object: everything happens in InitInstance, which runs the
// page as a modal dialog and returns false so that the process then ends.
#include <windows.h>

#include "app/LanguageChoice.h"

namespace brellin {

class CbrellinApp {
public:
    CbrellinApp() = default;
    CbrellinApp(const CbrellinApp&) = delete;
    CbrellinApp& operator=(const CbrellinApp&) = delete;

    bool InitInstance();

    HMODULE m_savedResourceModule = nullptr; // resource module current when the library was loaded
    HMODULE m_languageModule = nullptr;      // the language library; null when none or loading failed
    unsigned m_dialogTemplateId = kTemplateSimplifiedChinese;
    int m_languageCode = 0;

private:
    bool ActivateRunningCopy();
};

// The single-instance marker: a named event that exists while a copy runs.
inline constexpr wchar_t kInstanceEventName[] = L"tavrin2 - Assoc";

} // namespace brellin
