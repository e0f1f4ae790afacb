#include "app/LanguageChoice_win.h"

#include <windows.h>

namespace brellin {

LanguageChoice ChooseDistributionLanguage(const std::wstring& programDir)
{
    // pz.ini's "Language" of section "Option", read as Windows reads profile files.
    const auto setting = [&] {
        return static_cast<int>(GetPrivateProfileIntW(L"Option", L"Language", 0, (programDir + L"pz.ini").c_str()));
    };
    return ChooseLanguage(programDir, RealFileSystem(), setting, GetSystemDefaultLangID());
}

} // namespace brellin
