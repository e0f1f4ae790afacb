#pragma once
// What start-up decided before the page exists: the language library (if
// any; the page's texts come from it), the resource module that was current
// before it (the dialog templates' module; null: the current one), and the
// dialog template.
#include <windows.h>

#include "res/resource.h"

namespace brellin {

struct AppModules {
    HMODULE m_languageModule = nullptr;
    HMODULE m_savedResourceModule = nullptr;
    unsigned m_dialogTemplateId = IDD_ASSOC_PAGE_SC;
};

} // namespace brellin
