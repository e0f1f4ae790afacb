// The sample installer (packaging/mplayer-setup.nsi), built from a test
// distribution with the stand-in player and run silently under Wine against
// Wine's real registry: what the shell opens after the install, the player as
// a registered application, and after the uninstall the registry as it was
// and no file left; over formats another program owned, with formats given
// to other programs meanwhile, installed twice, uninstalled by a copy of the
// uninstaller after the folder was deleted, and with an association that fails.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestRegistry.h"
#include "assoc/Registration.h"
#include "assoc/Win32Registry.h"
#include "base/Platform.h"
#include "base/Strings.h"
#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"
#include "tests/support/Distribution_win.h"
#include "tests/support/Process_win.h"
#include "tests/support/Shell_win.h"
#include "tests/support/Registry_win.h"
#include "tests/support/Wait_win.h"
#include "win/Handles.h"

using brellin::RegRoot;
using brellin::ToUtf8;
using brellin::test::Snapshot;
using testsupport::KeyExists;
using testsupport::ReadText;
using testsupport::WriteText;

namespace {

const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MPlayer";
const wchar_t* const kInstalledFiles[] = {L"mplayer.exe",    L"brellin.exe", L"brellinc.exe",  L"tavrin2.en.dll",
                                          L"tavrin2.tc.dll", L"micons.dll",  L"uninstall.exe", L"uninstall.ini"};
// A silent installer that shows a message box would wait for ever: a hang.
constexpr DWORD kProcessGuardMs = 120000;

std::wstring SetupProgram()
{
    return testsupport::BesideTheTest(SETUP_RELATIVE);
}

std::vector<std::wstring> CatalogueExtensions()
{
    return brellin::BuildCatalogue(brellin::BuiltinTextSource()).m_formats.Extensions;
}

std::wstring FolderPath(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    EXPECT_EQ(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    return path;
}

// Where the installer puts the player, for all users and for this account.
std::wstring MachineFolder()
{
    return FolderPath(CSIDL_PROGRAM_FILES) + L"\\MPlayer";
}
std::wstring UserFolder()
{
    return FolderPath(CSIDL_LOCAL_APPDATA) + L"\\Programs\\MPlayer";
}

// One that does not end may show a message box under /S.
DWORD RunProcess(const std::wstring& commandLine)
{
    return testsupport::RunProcess(commandLine, {}, kProcessGuardMs);
}

// The keys an install may touch, from Wine's real registry.
Snapshot RegistryState()
{
    return brellin::test::PlayerRegistryState(brellin::Win32Registry(), CatalogueExtensions());
}

std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().wstring());
    return names;
}

struct Scope {
    const char* what;
    std::wstring flag;   // of the installer and the uninstaller
    HKEY software;       // where the registered application and the uninstall entry go
    std::wstring folder; // where the files go
    std::wstring classes; // the class root brellinc writes, under HKEY_CURRENT_USER or HKEY_CLASSES_ROOT
};

Scope Machine()
{
    return {"all users", L"", HKEY_LOCAL_MACHINE, MachineFolder(), L""};
}
Scope User()
{
    return {"this account (/user)", L" /user", HKEY_CURRENT_USER, UserFolder(), L"Software\\Classes\\"};
}

class Installer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brellin::PathExists(SetupProgram())) << ToUtf8(SetupProgram());
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // What an interrupted run may have left goes first.
        for (const Scope& s : {Machine(), User()}) {
            RegDeleteTreeW(s.software, kUninstallKey.c_str());
            RemoveFolder(s.folder);
        }
        m_keys = std::make_unique<testsupport::AssociationKeysGuard>(CatalogueExtensions());
        before = RegistryState();
    }
    void TearDown() override
    {
        for (const Scope& s : {Machine(), User()}) {
            RegDeleteTreeW(s.software, kUninstallKey.c_str());
            RemoveFolder(s.folder);
        }
        m_keys.reset();
        CoUninitialize();
    }

    static void RemoveFolder(const std::wstring& folder)
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static DWORD Install(const Scope& s) { return RunProcess(L"\"" + SetupProgram() + L"\" /S" + s.flag); }

    // As an installer that updates the player runs the old uninstaller: from
    // a copy outside the folder, with _?= naming the folder, so that the run
    // can be waited for (the uninstaller otherwise starts a copy of itself
    // and ends at once). The copy is removed again.
    // With `flag` the uninstaller's options are these instead of the scope's.
    DWORD Uninstall(const Scope& s, const std::wstring& uninstaller = {}, const std::wstring* flag = nullptr)
    {
        const std::wstring copy = media.dir() + L"uninstall copy.exe";
        if (uninstaller.empty()) {
            EXPECT_TRUE(CopyFileW((s.folder + L"\\uninstall.exe").c_str(), copy.c_str(), FALSE)) << GetLastError();
        }
        const std::wstring program = uninstaller.empty() ? copy : uninstaller;
        const DWORD code = RunProcess(L"\"" + program + L"\" /S" + (flag ? *flag : s.flag) + L" _?=" + s.folder);
        DeleteFileW(copy.c_str());
        return code;
    }

    // Opens "a clip.<ext>" through Wine's shell; the command line the
    // stand-in player logged for it, or empty.
    std::wstring OpenedWith(const Scope& s, const std::wstring& extension)
    {
        const std::wstring file = testsupport::OpenClipWithTheShell(media.dir(), extension, kProcessGuardMs);
        // Flash goes through brellin.exe's hand-off, which starts the player and ends.
        std::wstring line;
        const auto logged = [&] {
            std::ifstream in(std::filesystem::path(s.folder + L"\\fake_mplayer.log"), std::ios::binary);
            for (std::string l; std::getline(in, l);)
                if (brellin::FromUtf8(l).find(file) != std::wstring::npos)
                    line = brellin::FromUtf8(l);
            return !line.empty();
        };
        EXPECT_TRUE(testsupport::WaitFor(logged, "the player's log to name " + ToUtf8(file)));
        return line;
    }

    testsupport::ScratchDistribution media; // the opened files and the uninstaller's copy
    Snapshot before;

private:
    std::unique_ptr<testsupport::AssociationKeysGuard> m_keys;
};

TEST_F(Installer, InstallsAssociatesAndUninstallsToTheRegistryItFound)
{
    for (const Scope& s : {Machine(), User()}) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(Install(s), 0u);
        for (const wchar_t* file : kInstalledFiles)
            EXPECT_TRUE(brellin::PathExists(s.folder + L"\\" + file)) << ToUtf8(file);
        EXPECT_EQ(ReadText(s.software, kUninstallKey, L"UninstallString"),
                  L"\"" + s.folder + L"\\uninstall.exe\"" + s.flag);

        // The player is a registered application, with its formats, in this scope only.
        EXPECT_EQ(ReadText(s.software, L"Software\\RegisteredApplications", L"MPlayer"),
                  L"Software\\MPlayer\\Capabilities");
        const HKEY otherScope = s.software == HKEY_LOCAL_MACHINE ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        EXPECT_FALSE(testsupport::ValueExists(otherScope, L"Software\\RegisteredApplications", L"MPlayer"));
        EXPECT_EQ(ReadText(s.software, L"Software\\MPlayer\\Capabilities\\FileAssociations", L".avi"), L"mplayer.avi");
        EXPECT_EQ(ReadText(s.software, L"Software\\MPlayer\\Capabilities\\FileAssociations", L".swf"), L"mplayer.swf");

        const std::wstring player = L"\"" + s.folder + L"\\mplayer.exe\"";
        const HKEY classes = s.classes.empty() ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER;
        EXPECT_EQ(ReadText(classes, s.classes + L".mp3"), L"mplayer.mp3");
        EXPECT_EQ(ReadText(classes, s.classes + L"mplayer.avi\\shell\\open\\command"), player + L" \"%1\"");
        EXPECT_EQ(ReadText(classes, s.classes + L"mplayer.swf\\shell\\open\\command"),
                  L"\"" + s.folder + L"\\brellin.exe\" --Open FlashPlayer \"%1\"");
        // Wine's HKEY_CLASSES_ROOT is the machine's classes alone (Windows
        // merges this user's over them), so its shell sees only the machine's.
        if (s.classes.empty()) {
            wchar_t command[1024] = {};
            DWORD size = 1024;
            EXPECT_EQ(AssocQueryStringW(0, ASSOCSTR_COMMAND, L".avi", L"open", command, &size), S_OK);
            EXPECT_EQ(std::wstring(command), player + L" \"%1\"");
            for (const wchar_t* extension : {L"avi", L"mp3", L"swf"})
                EXPECT_EQ(OpenedWith(s, extension), player + L" \"" + media.dir() + L"a clip." + extension + L"\"");
            // The stand-in's log is no file of the install.
            EXPECT_TRUE(DeleteFileW((s.folder + L"\\fake_mplayer.log").c_str()));
        }

        EXPECT_EQ(Uninstall(s), 0u);
        const Snapshot after = RegistryState();
        EXPECT_EQ(before, after) << brellin::test::DescribeDifference(before, after);
        EXPECT_FALSE(brellin::PathExists(s.folder)) << ToUtf8(s.folder);
    }
}

// An install for this account beside one for all users. Its uninstaller, run
// without /user (double-clicked, or with /S alone), still knows it is the
// per-user one: it gives back this account's formats, takes the formats an
// administrator associated for all users as staying so, and removes only its
// own files and entry. The all-users install is left as it was.
TEST_F(Installer, APerUserUninstallerKnowsItsScopeAndFinishesBesideAllUsersFormats)
{
    ASSERT_EQ(Install(Machine()), 0u);
    const Snapshot allUsers = RegistryState();
    ASSERT_EQ(Install(User()), 0u);
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, L"Software\\Classes\\.avi"), L"mplayer.avi");

    const std::wstring noFlag;
    EXPECT_EQ(Uninstall(User(), {}, &noFlag), 0u);
    EXPECT_FALSE(brellin::PathExists(UserFolder())) << ::testing::PrintToString(FilesIn(UserFolder()));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUninstallKey));
    for (const wchar_t* file : kInstalledFiles)
        EXPECT_TRUE(brellin::PathExists(MachineFolder() + L"\\" + file)) << ToUtf8(file);
    // Explorer's keys are this account's in both scopes: the "Open with" entries
    // of the player went with its per-user association.
    const auto withoutExplorerKeys = [](Snapshot snapshot) {
        std::erase_if(snapshot, [](const auto& e) { return e.first.find(L"\\Explorer\\FileExts\\") != std::wstring::npos; });
        return snapshot;
    };
    const Snapshot after = withoutExplorerKeys(RegistryState());
    EXPECT_EQ(withoutExplorerKeys(allUsers), after) << brellin::test::DescribeDifference(withoutExplorerKeys(allUsers), after);

    // The all-users uninstaller, run with /user by mistake, is the all-users one.
    const std::wstring userFlag = L" /user";
    EXPECT_EQ(Uninstall(Machine(), {}, &userFlag), 0u);
    const Snapshot end = RegistryState();
    EXPECT_EQ(before, end) << brellin::test::DescribeDifference(before, end);
    EXPECT_FALSE(brellin::PathExists(MachineFolder()));
}

// Formats another program owned come back; a format that another program or
// the user took meanwhile stays theirs.
TEST_F(Installer, GivesBackWhatOtherProgramsOwnedAndKeepsWhatTheyTookMeanwhile)
{
    WriteText(HKEY_CLASSES_ROOT, L".avi", L"", L"brellintest.otheravi");
    WriteText(HKEY_CLASSES_ROOT, L"brellintest.otheravi\\shell\\open\\command", L"", L"other.exe \"%1\"");
    before = RegistryState();
    ASSERT_EQ(Install(Machine()), 0u);
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".avi"), L"mplayer.avi");

    // Another program's installer takes .mp3, the user gives .mkv to another program in Windows.
    WriteText(HKEY_CLASSES_ROOT, L".mp3", L"", L"brellintest.othermp3");
    const std::wstring choice = brellin::ExplorerKeyOf(L"mkv") + L"\\UserChoice";
    WriteText(HKEY_CURRENT_USER, choice, L"ProgId", L"brellintest.othermkv");
    EXPECT_EQ(Uninstall(Machine()), 0u);

    Snapshot expected = before;
    expected[L"HKCR\\.mp3"] = L"";
    expected[L"HKCR\\.mp3\\:"] = L"1:\"brellintest.othermp3\"";
    expected[L"HKCU\\" + brellin::ExplorerKeyOf(L"mkv")] = L"";
    expected[L"HKCU\\" + brellin::ExplorerKeyOf(L"mkv") + L"\\USERCHOICE"] = L"";
    expected[L"HKCU\\" + brellin::ExplorerKeyOf(L"mkv") + L"\\USERCHOICE\\:PROGID"] = L"1:\"brellintest.othermkv\"";
    const Snapshot after = RegistryState();
    EXPECT_EQ(expected, after) << brellin::test::DescribeDifference(expected, after);
    EXPECT_FALSE(brellin::PathExists(MachineFolder()));

    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"brellintest.otheravi");
    RegDeleteTreeW(HKEY_CURRENT_USER, choice.c_str());
}

TEST_F(Installer, InstallingTwiceAndUninstallingOnceLeavesNothing)
{
    ASSERT_EQ(Install(Machine()), 0u);
    ASSERT_EQ(Install(Machine()), 0u);
    // The second run kept the first one's previous handlers, not the player's own keys.
    const auto backup = ReadText(HKEY_CLASSES_ROOT, L".avi", L"mplayer backup");
    EXPECT_FALSE(backup && backup->starts_with(L"mplayer.")) << ToUtf8(*backup);
    EXPECT_EQ(Uninstall(Machine()), 0u);
    const Snapshot after = RegistryState();
    EXPECT_EQ(before, after) << brellin::test::DescribeDifference(before, after);
    EXPECT_FALSE(brellin::PathExists(MachineFolder()));
}

// With the folder gone, a copy of the uninstaller still gives every format
// back, with the brellinc it carries.
TEST_F(Installer, UninstallerCopyGivesTheFormatsBackAfterTheFolderWasDeleted)
{
    ASSERT_EQ(Install(Machine()), 0u);
    const std::wstring copy = media.dir() + L"kept uninstaller.exe";
    ASSERT_TRUE(CopyFileW((MachineFolder() + L"\\uninstall.exe").c_str(), copy.c_str(), FALSE));
    RemoveFolder(MachineFolder());
    ASSERT_FALSE(brellin::PathExists(MachineFolder()));

    EXPECT_EQ(Uninstall(Machine(), copy), 0u);
    const Snapshot after = RegistryState();
    EXPECT_EQ(before, after) << brellin::test::DescribeDifference(before, after);
    EXPECT_FALSE(brellin::PathExists(MachineFolder())) << ::testing::PrintToString(FilesIn(MachineFolder()));
}

// An association that fails (here: a pz.ini that cannot be read) gives the
// installer's exit code 3 under /S without a message box; the uninstaller
// then keeps the files until brellinc can give the formats back.
TEST_F(Installer, FailedAssociationEndsWithExitCode3AndTheUninstallerKeepsTheFilesUntilItWorks)
{
    const std::wstring settings = MachineFolder() + L"\\pz.ini";
    ASSERT_TRUE(std::filesystem::create_directories(settings));
    EXPECT_EQ(Install(Machine()), 3u);
    for (const wchar_t* file : kInstalledFiles)
        EXPECT_TRUE(brellin::PathExists(MachineFolder() + L"\\" + file)) << ToUtf8(file);
    EXPECT_NE(ReadText(HKEY_CLASSES_ROOT, L".avi"), L"mplayer.avi");

    EXPECT_EQ(Uninstall(Machine()), 3u);
    EXPECT_TRUE(brellin::PathExists(MachineFolder() + L"\\mplayer.exe"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));

    ASSERT_TRUE(RemoveDirectoryW(settings.c_str()));
    EXPECT_EQ(Uninstall(Machine()), 0u);
    const Snapshot after = RegistryState();
    EXPECT_EQ(before, after) << brellin::test::DescribeDifference(before, after);
    EXPECT_FALSE(brellin::PathExists(MachineFolder())) << ::testing::PrintToString(FilesIn(MachineFolder()));
}

} // namespace
