#pragma once
// Which page layout and language library the tool starts with.
#include <functional>
#include <string>

#include "base/Platform.h"
#include "res/resource.h"

namespace brellin {

enum : unsigned {
    kTemplateSimplifiedChinese = IDD_ASSOC_PAGE_SC,
    kTemplateEnglish = IDD_ASSOC_PAGE_EN,
    kTemplateTraditionalChinese = IDD_ASSOC_PAGE_TC,
};

struct LanguageChoice {
    int languageCode = 0;                           // 0 when no language library exists
    unsigned templateId = kTemplateSimplifiedChinese;
    std::wstring libraryPath;                       // empty: built-in texts

    bool HasLibrary() const { return !libraryPath.empty(); }
};

// programDir ends with a backslash. readLanguageKey gives the "Language" key of
// section "Option" in pz.ini (0 when absent); it is asked only when a language
// library exists. systemLangId is GetSystemDefaultLangID().
LanguageChoice ChooseLanguage(const std::wstring& programDir, const FileSystem& fs,
                              const std::function<int()>& readLanguageKey, unsigned short systemLangId);

// 1 Simplified Chinese, 2 English, 3/4 Traditional Chinese, from a LANGID.
int LanguageCodeOfSystem(unsigned short langId);

} // namespace brellin
