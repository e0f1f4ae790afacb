#pragma once
// The language a program of the distribution speaks: ChooseLanguage with the
// "Language" key of the distribution's pz.ini and the system's language.
//   const LanguageChoice choice = ChooseDistributionLanguage(programDir);
//   const win::UniqueModule library = LoadLanguageLibrary(choice);   // for win::ResourceTextSource
#include <string>

#include "app/LanguageChoice.h"
#include "win/Handles.h"

namespace brellin {

// programDir ends with a backslash.
LanguageChoice ChooseDistributionLanguage(const std::wstring& programDir);

// The chosen language library, from the path the choice names (the
// distribution's own folders), mapped as resources only: none of its code
// runs. Null when no library was chosen or it does not load.
win::UniqueModule LoadLanguageLibrary(const LanguageChoice& choice);

} // namespace brellin
