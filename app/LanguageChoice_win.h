#pragma once
// The language a program of the distribution speaks: ChooseLanguage with the
// "Language" key of the distribution's pz.ini and the system's language.
//   const LanguageChoice choice = ChooseDistributionLanguage(programDir);
#include <string>

#include "app/LanguageChoice.h"

namespace brellin {

// programDir ends with a backslash.
LanguageChoice ChooseDistributionLanguage(const std::wstring& programDir);

} // namespace brellin
