/*
 * Picks the page template and the language library from the files present and a language code.
 * ChooseLanguage looks for both libraries first; with neither it returns the defaults and never
 * calls readLanguageKey. Otherwise a key of 0 gives way to the system's language, and a code
 * without a matching library keeps the default template and an empty path.
 */
#include "app/LanguageChoice.h"

namespace brellin {
namespace {
// Where a language library lies: 0 nowhere, 1 program directory, 2 its "codecs".
int PlaceOf(const std::wstring& programDir, const wchar_t* file, const FileSystem& fs)
{
    int place = 0;
    if (fs.Exists(programDir + L"codecs\\" + file))
        place = 2;
    // Tested last so that the program directory wins when both places hold the file.
    if (fs.Exists(programDir + file))
        place = 1;
    return place;
}

std::wstring LibraryAt(const std::wstring& programDir, const wchar_t* file, int place)
{
    return place == 1 ? programDir + file : programDir + L"codecs\\" + file;
}
} // namespace

int LanguageCodeOfSystem(unsigned short langId)
{
    constexpr unsigned short kLangChinese = 0x04;
    // The low 10 bits of a LANGID are the primary language and the rest the sublanguage: 0x0804
    // splits into 0x04 and 2 and gives code 1.
    if ((langId & 0x3FF) != kLangChinese)
        return 2;
    switch (langId >> 10) {
    case 2: return 1; // SUBLANG_CHINESE_SIMPLIFIED
    case 1: return 4; // SUBLANG_CHINESE_TRADITIONAL
    default: return 3;
    }
}

LanguageChoice ChooseLanguage(const std::wstring& programDir, const FileSystem& fs,
                              const std::function<int()>& readLanguageKey, unsigned short systemLangId)
{
    static constexpr wchar_t kTraditional[] = L"tavrin2.tc.dll";
    static constexpr wchar_t kEnglish[] = L"tavrin2.en.dll";
    const int tcPlace = PlaceOf(programDir, kTraditional, fs);
    const int enPlace = PlaceOf(programDir, kEnglish, fs);

    LanguageChoice choice;
    if (tcPlace == 0 && enPlace == 0)
        return choice;

    choice.languageCode = readLanguageKey();
    if (choice.languageCode == 0)
        choice.languageCode = LanguageCodeOfSystem(systemLangId);

    if (choice.languageCode == 2 && enPlace != 0) {
        choice.templateId = kTemplateEnglish;
        choice.libraryPath = LibraryAt(programDir, kEnglish, enPlace);
    } else if (tcPlace != 0 && (choice.languageCode == 3 || choice.languageCode == 4)) {
        choice.templateId = kTemplateTraditionalChinese;
        choice.libraryPath = LibraryAt(programDir, kTraditional, tcPlace);
    }
    return choice;
}

} // namespace brellin
