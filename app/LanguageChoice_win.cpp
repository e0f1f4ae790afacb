/*
 * Supplies ChooseLanguage with the real file system, programDir's language setting and the
 * system's language.
 */
#include "app/LanguageChoice_win.h"

#include "win/SystemServices.h"

namespace brellin {

LanguageChoice ChooseDistributionLanguage(const std::wstring& programDir)
{
    return ChooseLanguage(
        programDir, RealFileSystem(), [&] { return win::LanguageSetting(programDir); }, win::SystemLanguage());
}

} // namespace brellin
