/*
 * Feeds ChooseLanguage the real file system, the ini setting and the system language, then maps
 * the library it picked; the caller must keep the returned module while it reads texts from it.
 */
#include "app/LanguageChoice_win.h"

#include <windows.h>

namespace brellin {

LanguageChoice ChooseDistributionLanguage(const std::wstring& programDir)
{
    // pz.ini's "Language" of section "Option", read as Windows reads profile files.
    const auto setting = [&] {
        // Gives 0 for a missing file as well as for a missing key.
        return static_cast<int>(GetPrivateProfileIntW(L"Option", L"Language", 0, (programDir + L"pz.ini").c_str()));
    };
    return ChooseLanguage(programDir, RealFileSystem(), setting, GetSystemDefaultLangID());
}

win::UniqueModule LoadLanguageLibrary(const LanguageChoice& choice)
{
    if (!choice.HasLibrary())
        return {};
    return win::UniqueModule(LoadLibraryExW(choice.libraryPath.c_str(), nullptr,
                                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

} // namespace brellin
