// The 32-bit programs on 64-bit Windows (this test runs in a 64-bit prefix):
// brellinc.exe and brellin.exe of each build, started from the same scratch
// distribution on the same registry, take the same steps and leave the same
// registry after each one, in the 64-bit view and in the 32-bit view
// (HKLM\Software\Wow6432Node), and list the formats alike.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestRegistry.h"
#include "assoc/Win32Registry.h"
#include "base/Platform.h"
#include "base/Strings.h"
#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"
#include "res/resource.h"
#include "tests/app/ToolProcess_win.h"
#include "tests/support/Process_win.h"
#include "tests/support/Registry_win.h"

using brellin::ToUtf8;
using brellin::test::Snapshot;

namespace {

struct Build {
    const char* name;
    const char* brellin; // relative to this test program's folder
    const char* brellinc;
};
const Build kBuilds[] = {
    {"64-bit", BRELLIN_RELATIVE, BRELLINC64_RELATIVE},
    {"32-bit", BRELLIN32_RELATIVE, BRELLINC32_RELATIVE},
};

// Another program's registration in each view, which stays.
const wchar_t kOtherEntry[] = L"Other Player";
const wchar_t kOtherCapabilities[] = L"Software\\Other Player\\Capabilities";
const wchar_t* const kRegisteredAppsInViews[] = {L"Software\\RegisteredApplications",
                                                L"Software\\Wow6432Node\\RegisteredApplications"};

std::vector<std::wstring> Extensions()
{
    std::vector<std::wstring> extensions = brellin::BuildCatalogue(brellin::BuiltinTextSource()).m_formats.Extensions;
    extensions.push_back(L"brtw1"); // a user format of the distribution's pz.ini
    return extensions;
}

std::string ReadFileBytes(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Dialog { None, All };
struct Step {
    const char* what;
    std::wstring arguments; // of brellinc; empty: the dialog
    Dialog dialog = Dialog::None;
};

// What one build left after each step, and what its list printed.
struct Steps {
    std::vector<Snapshot> states;
    std::vector<std::string> lists;
};

class BuildsAlike : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* runs32 = std::getenv("BRELLIN_RUNS_32BIT");
        const bool can = runs32 && std::string(runs32) == "yes";
        for (const Build& build : kBuilds)
            for (const char* program : {build.brellin, build.brellinc})
                if (!brellin::PathExists(testsupport::BesideTheTest(program))) {
                    if (can)
                        FAIL() << "not built: " << program;
                    GTEST_SKIP() << "the 32-bit tree is not built here: " << program;
                }
        if (!can)
            GTEST_SKIP() << "this machine cannot run 32-bit programs (BRELLIN_RUNS_32BIT is not yes)";
        m_keys = std::make_unique<testsupport::AssociationKeysGuard>(Extensions());
        for (const wchar_t* apps : kRegisteredAppsInViews)
            testsupport::WriteText(HKEY_LOCAL_MACHINE, apps, kOtherEntry, kOtherCapabilities);
        m_dist.AddPlayer();
        m_dist.AddFile(L"micons.dll");
        m_dist.WriteSettings("assos_video=brtw1=my clips\nassos_rightmenu2=yes\n");
    }
    void TearDown() override
    {
        for (const wchar_t* apps : kRegisteredAppsInViews)
            testsupport::DeleteValue(HKEY_LOCAL_MACHINE, apps, kOtherEntry);
        m_keys.reset();
    }

    Snapshot State() { return brellin::test::PlayerRegistryState(brellin::Win32Registry(), Extensions()); }

    // brellinc with its output in a file of the distribution.
    DWORD Brellinc(const std::wstring& arguments, std::string* out = nullptr)
    {
        static int run = 0;
        const std::wstring outPath = m_dist.dir() + L"out-" + std::to_wstring(++run) + L".txt";
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        DWORD code = 999;
        {
            win::UniqueFile file(CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             &inherit, CREATE_ALWAYS, 0, nullptr));
            code = testsupport::RunProcess(L"\"" + m_dist.dir() + L"brellinc.exe\" " + arguments,
                                           {.folder = m_dist.dir().c_str(),
                                            .flags = CREATE_NO_WINDOW,
                                            .output = file.get(),
                                            .error = file.get(),
                                            .inheritHandles = true});
        }
        if (out)
            *out = ReadFileBytes(outPath);
        return code;
    }

    // The page of brellin.exe: All or None, then Associate.
    void RunDialog(Dialog choice, const char* what)
    {
        apptest::ToolProcess tool(m_dist.dir() + L"brellin.exe");
        const HWND page = tool.WaitForPage();
        ASSERT_TRUE(page) << what;
        SendMessageW(GetDlgItem(page, choice == Dialog::All ? IDC_ALL : IDC_NONE), BM_CLICK, 0, 0);
        SendMessageW(GetDlgItem(page, IDC_ASSOCIATE), BM_CLICK, 0, 0);
        // A message box after the walk would be a report of failures.
        EXPECT_EQ(apptest::VisibleWindowsOf(tool.Id()).size(), 1u) << what << ": a report was shown";
        EXPECT_TRUE(tool.Close()) << what;
    }

    Steps RunSteps(const Build& build, const std::vector<Step>& steps)
    {
        for (const auto& [from, to] : {std::pair{build.brellin, L"brellin.exe"}, std::pair{build.brellinc, L"brellinc.exe"}})
            EXPECT_TRUE(m_dist.AddCopy(testsupport::BesideTheTest(from), to)) << from;
        Steps run;
        for (const Step& step : steps) {
            const std::string what = std::string(build.name) + ", " + step.what;
            if (step.arguments.empty()) {
                RunDialog(step.dialog, what.c_str());
            } else {
                std::string out;
                EXPECT_EQ(Brellinc(step.arguments, &out), 0u) << what << "\n" << out;
            }
            run.states.push_back(State());
            std::string list;
            EXPECT_EQ(Brellinc(L"list --json", &list), 0u) << what;
            run.lists.push_back(list);
        }
        return run;
    }

    std::unique_ptr<testsupport::AssociationKeysGuard> m_keys;
    apptest::Distribution m_dist;
};

TEST_F(BuildsAlike, EveryStepLeavesTheSameRegistryInBothViews)
{
    const std::vector<Step> steps = {
        {"associate --all", L"associate --all"},
        {"unassociate --video", L"unassociate --video"},
        {"the dialog's All + Associate", L"", Dialog::All},
        {"the dialog's None + Associate", L"", Dialog::None},
        {"associate --audio", L"associate --audio"},
        {"restore", L"restore"},
        {"associate --user avi mp3", L"associate --user avi mp3"},
        {"restore --user", L"restore --user"},
    };
    const Snapshot start = State();
    const Steps wide = RunSteps(kBuilds[0], steps);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(start, wide.states.back()) << brellin::test::DescribeDifference(start, wide.states.back());
    // The registration is where the 64-bit shell reads it, beside the other program's.
    EXPECT_EQ(wide.states[0].at(L"HKLM\\Software\\RegisteredApplications\\:MPLAYER"),
              L"1:\"Software\\MPlayer\\Capabilities\"");
    EXPECT_EQ(wide.states[0].at(L"HKLM\\Software\\Wow6432Node\\MPlayer"), L"<unreadable>");

    const Steps narrow = RunSteps(kBuilds[1], steps);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(wide.states[i], narrow.states[i])
            << steps[i].what << "\n" << brellin::test::DescribeDifference(wide.states[i], narrow.states[i]);
        EXPECT_EQ(wide.lists[i], narrow.lists[i]) << steps[i].what;
    }
}

// What a 32-bit build that asked for no registry view left in the 32-bit
// view is taken back by either build's restore.
TEST_F(BuildsAlike, RestoreTakesBackAnEarlier32BitViewRegistration)
{
    const Snapshot start = State();
    for (const Build& build : kBuilds) {
        const std::wstring view32 = L"Software\\Wow6432Node\\";
        testsupport::WriteText(HKEY_LOCAL_MACHINE, view32 + L"MPlayer\\Capabilities", L"ApplicationName", L"MPlayer");
        testsupport::WriteText(HKEY_LOCAL_MACHINE, view32 + L"MPlayer\\Capabilities\\FileAssociations", L".avi",
                               L"mplayer.avi");
        testsupport::WriteText(HKEY_LOCAL_MACHINE, view32 + L"RegisteredApplications", L"MPlayer",
                               L"Software\\MPlayer\\Capabilities");
        RunSteps(build, {{"restore", L"restore"}});
        const Snapshot after = State();
        EXPECT_EQ(start, after) << build.name << "\n" << brellin::test::DescribeDifference(start, after);
    }
}

} // namespace
