// The real brellin.exe started in distribution folders of its own: which page
// layout and texts it chooses, where it finds its files, and the second copy.
// The system language cannot be switched for one process under Wine; the
// choices that depend on it are tested natively (LanguageChoiceTest) and here
// only for the language this Wine reports.
#include "ToolProcess_win.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <filesystem>
#include <utility>

#include "app/LanguageChoice.h"
#include "base/Strings.h"
#include "tests/support/Registry_win.h"
#include "win/Handles.h"

using namespace apptest;

namespace {

constexpr int kIdList = 1006;
constexpr int kIdDelete = 1011;
constexpr const char* kUserRows = "assos_video=brtv1=one,brtv2=two\r\n";

// The three layouts, told apart by the Delete button, and the title of each
// set of texts.
const std::wstring kSimplified = L"删除", kEnglish = L"Delete", kTraditional = L"移除";
const std::wstring kTitleBuiltin = L"文件关联", kTitleEnglish = L"File Association", kTitleTraditional = L"文件關聯";

enum Place { Nowhere, Here, InCodecs, Both, HereBrokenCodecsReal, HereRealCodecsBroken, NestedInCodecs };

struct Case {
    const char* name;
    bool toolInCodecs;
    Place english, traditional;
    const char* language; // the Language line of pz.ini; nullptr: no pz.ini
    std::wstring deleteButton, title;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

void AddLanguage(Distribution& dist, const wchar_t* file, Place place)
{
    switch (place) {
    case Nowhere: break;
    case Here: dist.AddLanguage(file, L""); break;
    case InCodecs: dist.AddLanguage(file, L"codecs\\"); break;
    case Both:
        dist.AddLanguage(file, L"");
        dist.AddLanguage(file, L"codecs\\");
        break;
    case HereBrokenCodecsReal:
        dist.AddBrokenLanguage(file, L"");
        dist.AddLanguage(file, L"codecs\\");
        break;
    case HereRealCodecsBroken:
        dist.AddLanguage(file, L"");
        dist.AddBrokenLanguage(file, L"codecs\\");
        break;
    case NestedInCodecs: dist.AddLanguage(file, L"codecs\\codecs\\"); break;
    }
}

// The page as the user sees it, with its list read across the process boundary.
struct Seen {
    std::wstring deleteButton, title;
    int rows = -1;
};

// Pictures of the page: its top, and its end with the user's formats.
void SavePictures(ToolProcess& tool, HWND page, const std::wstring& base)
{
    HWND list = GetDlgItem(page, kIdList);
    const int last = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) - 1;
    for (const auto& [suffix, row] : {std::pair{L"-top.bmp", 0}, std::pair{L"-end.bmp", last}}) {
        SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
        RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_TRUE(tool.WaitUntilShown(page));
        SaveWindowPicture(page, base + suffix);
    }
}

Seen StartAndLook(Distribution& dist, bool toolInCodecs, const std::wstring& pictures = L"")
{
    Seen seen;
    ToolProcess tool(dist.AddTool(toolInCodecs ? L"codecs\\" : L""));
    EXPECT_TRUE(tool.Started());
    HWND page = tool.WaitForPage();
    EXPECT_NE(page, nullptr);
    if (!page)
        return seen;
    seen.deleteButton = DialogItemText(page, kIdDelete);
    seen.title = WindowText(page);
    seen.rows = static_cast<int>(SendMessageW(GetDlgItem(page, kIdList), LVM_GETITEMCOUNT, 0, 0));
    if (!pictures.empty())
        SavePictures(tool, page, pictures);
    DWORD code = 99;
    EXPECT_TRUE(tool.Close());
    tool.WaitForExit(&code);
    EXPECT_EQ(code, 0u);
    return seen;
}

class LanguageAtStart : public testing::TestWithParam<Case> {};

TEST_P(LanguageAtStart, ChoosesLayoutAndTexts)
{
    const Case& c = GetParam();
    Distribution dist;
    AddLanguage(dist, L"tavrin2.en.dll", c.english);
    AddLanguage(dist, L"tavrin2.tc.dll", c.traditional);
    if (c.language)
        dist.WriteSettings(std::string("[Option]\r\n") + c.language + "\r\n" + kUserRows);
    const Seen seen = StartAndLook(dist, c.toolInCodecs);
    EXPECT_EQ(seen.deleteButton, c.deleteButton);
    EXPECT_EQ(seen.title, c.title);
    // The user's formats of pz.ini in the distribution's folder, also when the
    // tool sits in "codecs".
    EXPECT_EQ(seen.rows, c.language ? 54 : 52);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LanguageAtStart,
    testing::Values(
        Case{"EnglishBesideTheTool", false, Here, Nowhere, "Language=2", kEnglish, kTitleEnglish},
        Case{"EnglishOnlyInCodecs", false, InCodecs, Nowhere, "Language=2", kEnglish, kTitleEnglish},
        // The program folder's library is the one loaded: a broken one there
        // leaves the English layout with the built-in texts.
        Case{"EnglishInBothTheFolderWins", false, HereRealCodecsBroken, Nowhere, "Language=2", kEnglish,
             kTitleEnglish},
        Case{"BrokenEnglishInTheFolderGivesBuiltInTexts", false, HereBrokenCodecsReal, Nowhere, "Language=2",
             kEnglish, kTitleBuiltin},
        Case{"TraditionalBesideTheTool", false, Nowhere, Here, "Language=3", kTraditional, kTitleTraditional},
        Case{"TraditionalTaiwanInCodecs", false, Nowhere, InCodecs, "Language=4", kTraditional, kTitleTraditional},
        Case{"SimplifiedKeepsTheBuiltInTexts", false, Both, Both, "Language=1", kSimplified, kTitleBuiltin},
        Case{"NoLibraryAtAll", false, Nowhere, Nowhere, "Language=2", kSimplified, kTitleBuiltin},
        Case{"TraditionalWantedButOnlyEnglish", false, Here, Nowhere, "Language=3", kSimplified, kTitleBuiltin},
        Case{"EnglishWantedButOnlyTraditional", false, Nowhere, Here, "Language=2", kSimplified, kTitleBuiltin},
        Case{"ToolInCodecsUsesTheDistributionFolder", true, Nowhere, InCodecs, "Language=3", kTraditional,
             kTitleTraditional},
        Case{"ToolInCodecsLooksNoDeeper", true, NestedInCodecs, Nowhere, "Language=2", kSimplified,
             kTitleBuiltin}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Without a Language key the system language decides; Wine reports one.
TEST(LanguageAtStartFromSystem, FollowsTheSystemLanguage)
{
    Distribution dist;
    AddLanguage(dist, L"tavrin2.en.dll", Here);
    AddLanguage(dist, L"tavrin2.tc.dll", Here);
    const int code = brellin::LanguageCodeOfSystem(GetSystemDefaultLangID());
    const Seen seen = StartAndLook(dist, false);
    switch (code) {
    case 2: EXPECT_EQ(seen.deleteButton, kEnglish); break;
    case 3:
    case 4: EXPECT_EQ(seen.deleteButton, kTraditional); break;
    default: EXPECT_EQ(seen.deleteButton, kSimplified); break;
    }
    std::printf("system language 0x%04X, language code %d\n", GetSystemDefaultLangID(), code);
}

// Pictures of the page in each language, to look at (kept in the build tree).
TEST(PagePictures, EachLanguage)
{
    const std::wstring folder = L"page-pictures\\";
    std::filesystem::create_directories(folder);
    const testsupport::AssociatedForAWhile avi(L"mplayer.avi"), mp3(L"mplayer.mp3"), own(L"mplayer.brtv2");
    struct Shot {
        const wchar_t* name;
        const char* language;
    } const shots[] = {{L"page-zh-hans", "Language=1"}, {L"page-en", "Language=2"}, {L"page-zh-hant", "Language=3"}};
    for (const Shot& s : shots) {
        Distribution dist;
        AddLanguage(dist, L"tavrin2.en.dll", Here);
        AddLanguage(dist, L"tavrin2.tc.dll", Here);
        dist.WriteSettings(std::string("[Option]\r\n") + s.language + "\r\n" + kUserRows +
                           "assos_dshow=brtd1=a directshow format\r\n");
        dist.AddFile(L"tools\\mplayerc.exe");
        const Seen seen = StartAndLook(dist, false, folder + s.name);
        EXPECT_EQ(seen.rows, 55) << brellin::ToUtf8(s.name);
        EXPECT_TRUE(std::filesystem::exists(folder + s.name + L"-end.bmp"));
    }
}

} // namespace
