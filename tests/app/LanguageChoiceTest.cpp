/*
 * Checks how a language code, a template and a library path are chosen from the library files
 * present, the language key and the system language. Each table row feeds a fake disk and a
 * callback returning the key to ChooseLanguage, then compares the three results. Two separate
 * tests cover when the callback is run and how the program's directory is derived from its path.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/LanguageChoice.h"
#include "base/Paths.h"

using namespace brellin;

namespace {
// Paths match character for character, letter case included, so the expected paths are built from
// the same constants as the file sets.
class FakeDisk final : public FileSystem {
public:
    explicit FakeDisk(std::set<std::wstring> files) : m_files(std::move(files)) {}
    bool Exists(const std::wstring& path) const override { return m_files.count(path) != 0; }
    std::wstring ProgramPath() const override { return L"C:\\P\\brellin.exe"; }

private:
    std::set<std::wstring> m_files;
};

// The three Chinese identifiers share the low byte 0x04 and differ only in the high byte, so the
// primary language alone can't tell them apart.
constexpr unsigned short kChineseSimplified = 0x0804;
constexpr unsigned short kChineseTaiwan = 0x0404;
constexpr unsigned short kChineseHongKong = 0x0C04;
constexpr unsigned short kGerman = 0x0407;
constexpr unsigned short kEnglishUs = 0x0409;

// Ends in a backslash because names are appended directly; it must stand before the constants
// built from it, which are initialised in this order.
const std::wstring kDir = L"C:\\P\\";
const std::wstring kEnHere = kDir + L"tavrin2.en.dll";
const std::wstring kEnCodecs = kDir + L"codecs\\tavrin2.en.dll";
const std::wstring kTcHere = kDir + L"tavrin2.tc.dll";
const std::wstring kTcCodecs = kDir + L"codecs\\tavrin2.tc.dll";

// A languageKey of 0 leaves the choice to systemLang. The code can name a language whose library
// is missing: key 3 with only the English file gives code 3, template 131 and no library.
struct Case {
    const char* name;
    std::set<std::wstring> files;
    int languageKey;
    unsigned short systemLang;
    int code;
    unsigned templateId;
    std::wstring library;
};

class ChooseLanguageTest : public testing::TestWithParam<Case> {};

TEST_P(ChooseLanguageTest, PicksTemplateAndLibrary)
{
    const Case& c = GetParam();
    FakeDisk disk(c.files);
    const LanguageChoice got = ChooseLanguage(kDir, disk, [&] { return c.languageKey; }, c.systemLang);
    EXPECT_EQ(got.languageCode, c.code);
    EXPECT_EQ(got.templateId, c.templateId);
    EXPECT_EQ(got.libraryPath, c.library);
}

// The names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseLanguageTest,
    testing::Values(
        Case{"EnglishOnlyInCodecs", {kEnCodecs}, 2, kEnglishUs, 2, 194, kEnCodecs},
        Case{"ProgramDirectoryWinsOverCodecs", {kEnCodecs, kEnHere}, 2, kEnglishUs, 2, 194, kEnHere},
        Case{"LanguageOneKeepsBuiltinTexts", {kEnHere, kTcHere}, 1, kEnglishUs, 1, 131, L""},
        Case{"NoLibraryIgnoresSettings", {}, 2, kEnglishUs, 0, 131, L""},
        Case{"HongKongSystemGivesTraditional", {kTcHere}, 0, kChineseHongKong, 3, 210, kTcHere},
        Case{"TaiwanSystemGivesCodeFour", {kTcCodecs}, 0, kChineseTaiwan, 4, 210, kTcCodecs},
        Case{"SimplifiedSystemGivesBuiltin", {kEnHere, kTcHere}, 0, kChineseSimplified, 1, 131, L""},
        Case{"GermanWithoutEnglishLibrary", {kTcHere}, 0, kGerman, 2, 131, L""},
        Case{"GermanWithEnglishLibrary", {kEnHere}, 0, kGerman, 2, 194, kEnHere},
        Case{"TraditionalAskedOnlyEnglishThere", {kEnHere}, 3, kEnglishUs, 3, 131, L""},
        Case{"UnknownCodeKeepsBuiltin", {kEnHere, kTcHere}, 7, kEnglishUs, 7, 131, L""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ChooseLanguage, SettingsAreNotReadWithoutALibrary)
{
    FakeDisk disk({});
    bool asked = false;
    // The returned 2 only satisfies the callback's type; the flag is what counts.
    ChooseLanguage(kDir, disk, [&] { asked = true; return 2; }, kEnglishUs);
    EXPECT_FALSE(asked);
}

// Only a last folder spelled exactly "codecs" is removed. "Codecs" stays, and so does a "codecs"
// higher up, as in C:\codecs\x\.
TEST(ProgramDirectory, CodecsFolderMeansTheDistributionDirectory)
{
    EXPECT_EQ(ProgramDirectoryOf(L"C:\\Player\\codecs\\brellin.exe"), L"C:\\Player\\");
    EXPECT_EQ(ProgramDirectoryOf(L"C:\\Player\\Codecs\\brellin.exe"), L"C:\\Player\\Codecs\\");
    EXPECT_EQ(ProgramDirectoryOf(L"C:\\Player\\brellin.exe"), L"C:\\Player\\");
    EXPECT_EQ(ProgramDirectoryOf(L"C:\\codecs\\x\\brellin.exe"), L"C:\\codecs\\x\\");
}
} // namespace
