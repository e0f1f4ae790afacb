// The MSI package (packaging/msi), built from the test distribution with the
// stand-in player and installed and removed silently with Wine's msiexec
// against Wine's real registry: what the shell opens after the install, the
// player as a registered application, and after the uninstall the registry
// as it was and no file left; ASSOCIATE; refused values and a brellinc that
// fails (1603, nothing left behind); a major upgrade keeping the previous
// handlers that the first install kept. msiexec's exit codes are read here,
// whole (a Unix shell sees them cut to 8 bits).
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

#include "TestRegistry.h"
#include "assoc/Win32Registry.h"
#include "base/Platform.h"
#include "base/Strings.h"
#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"
#include "tests/support/Distribution_win.h"
#include "tests/support/Process_win.h"
#include "tests/support/Registry_win.h"
#include "tests/support/Shell_win.h"
#include "tests/support/Wait_win.h"
#include "win/Handles.h"

using brellin::FromUtf8;
using brellin::ToUtf8;
using brellin::test::Snapshot;
using testsupport::ReadText;
using testsupport::WriteText;

namespace {

constexpr DWORD kInstallFailure = 1603; // ERROR_INSTALL_FAILURE
// A silent msiexec that waits for an answer would wait for ever: a hang.
constexpr DWORD kProcessGuardMs = 180000;
const wchar_t* const kUninstallKeys = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const wchar_t* const kInstalledFiles[] = {L"mplayer.exe",    L"brellin.exe",    L"brellinc.exe",
                                          L"tavrin2.en.dll", L"tavrin2.tc.dll", L"micons.dll"};

std::wstring Package(const char* relative)
{
    return testsupport::BesideTheTest(relative);
}

std::vector<std::wstring> CatalogueExtensions()
{
    return brellin::BuildCatalogue(brellin::BuiltinTextSource()).m_formats.Extensions;
}

std::wstring InstallFolder()
{
    wchar_t path[MAX_PATH] = {};
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    return std::wstring(path) + L"\\MPlayer";
}

// The entries Windows' Apps page shows for the player, from both registry
// views (one in a 32-bit system, whose views are the same keys).
std::vector<std::wstring> UninstallEntries()
{
    std::vector<std::wstring> entries;
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        win::UniqueHKey keys;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKeys, 0, KEY_READ | view, keys.put()) != ERROR_SUCCESS)
            continue;
        wchar_t name[256];
        for (DWORD i = 0, size = 256;
             RegEnumKeyExW(keys.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
             ++i, size = 256) {
            win::UniqueHKey entry;
            wchar_t display[256] = {};
            DWORD bytes = sizeof display - sizeof(wchar_t);
            if (RegOpenKeyExW(keys.get(), name, 0, KEY_READ | view, entry.put()) == ERROR_SUCCESS &&
                RegQueryValueExW(entry.get(), L"DisplayName", nullptr, nullptr, reinterpret_cast<BYTE*>(display),
                                 &bytes) == ERROR_SUCCESS &&
                std::wstring(display) == L"MPlayer")
                entries.push_back(name);
        }
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

// The registry an install may touch, the player's uninstall entries among it.
Snapshot RegistryState()
{
    Snapshot state = brellin::test::PlayerRegistryState(brellin::Win32Registry(), CatalogueExtensions());
    for (const std::wstring& entry : UninstallEntries())
        state[L"uninstall entry " + entry] = L"";
    return state;
}

class Msi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(brellin::PathExists(Package(MSI_RELATIVE))) << MSI_RELATIVE;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        m_keys = std::make_unique<testsupport::AssociationKeysGuard>(CatalogueExtensions());
        // Another program owns .avi before the install.
        WriteText(HKEY_CLASSES_ROOT, L".avi", L"", L"brellintest.otheravi");
        WriteText(HKEY_CLASSES_ROOT, L"brellintest.otheravi\\shell\\open\\command", L"", L"other.exe \"%1\"");
        before = RegistryState();
        ASSERT_TRUE(UninstallEntries().empty()) << "an MPlayer package is installed already";
        ASSERT_FALSE(brellin::PathExists(InstallFolder()));
    }
    void TearDown() override
    {
        // What a failed test left: the packages removed, the folder gone.
        for (const char* package : {MSI_RELATIVE, MSI_OLDER_RELATIVE})
            if (!UninstallEntries().empty())
                Msiexec(L"/x", Package(package));
        std::error_code ignored;
        std::filesystem::remove_all(InstallFolder(), ignored);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"brellintest.otheravi");
        m_keys.reset();
        CoUninitialize();
    }

    // msiexec <action> <package> /qn [properties]; its exit code, its log kept for a failure's message.
    DWORD Msiexec(const std::wstring& action, const std::wstring& package, const std::wstring& properties = {})
    {
        const std::wstring log = media.dir() + L"msiexec.log";
        DeleteFileW(log.c_str());
        const DWORD code = testsupport::RunProcess(L"msiexec " + action + L" \"" + package + L"\" /qn /l*v \"" + log +
                                                       L"\"" + (properties.empty() ? L"" : L" " + properties),
                                                   {}, kProcessGuardMs);
        m_lastLog = BrellinLines(log);
        return code;
    }
    DWORD Install(const std::wstring& properties = {}, const char* package = MSI_RELATIVE)
    {
        return Msiexec(L"/i", Package(package), properties);
    }
    DWORD Uninstall(const char* package = MSI_RELATIVE) { return Msiexec(L"/x", Package(package)); }

    // What the package's custom actions said (the log is UTF-16 or ANSI; their lines are ASCII here).
    static std::string BrellinLines(const std::wstring& log)
    {
        std::ifstream in(std::filesystem::path(log), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::erase(bytes, '\0');
        std::string lines;
        for (size_t at = 0; (at = bytes.find("brellin: ", at)) != std::string::npos;) {
            const size_t end = bytes.find('\n', at);
            lines += bytes.substr(at, end - at) + "\n";
            at = end;
        }
        return lines;
    }
    const std::string& LastLog() const { return m_lastLog; }

    void ExpectAsBefore(const char* when)
    {
        SCOPED_TRACE(when);
        const Snapshot after = RegistryState();
        EXPECT_EQ(before, after) << brellin::test::DescribeDifference(before, after);
        EXPECT_FALSE(brellin::PathExists(InstallFolder())) << ::testing::PrintToString(FilesLeft());
    }

    static std::vector<std::wstring> FilesLeft()
    {
        std::vector<std::wstring> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(InstallFolder(), ignored))
            names.push_back(entry.path().filename().wstring());
        return names;
    }

    // Opens "a clip.<ext>" through Wine's shell; the command line the stand-in player logged for it.
    std::wstring OpenedWith(const std::wstring& extension)
    {
        const std::wstring file = testsupport::OpenClipWithTheShell(media.dir(), extension, kProcessGuardMs);
        std::wstring line;
        const auto logged = [&] {
            std::ifstream in(std::filesystem::path(InstallFolder() + L"\\fake_mplayer.log"), std::ios::binary);
            for (std::string l; std::getline(in, l);)
                if (FromUtf8(l).find(file) != std::wstring::npos)
                    line = FromUtf8(l);
            return !line.empty();
        };
        EXPECT_TRUE(testsupport::WaitFor(logged, "the player's log to name " + ToUtf8(file)));
        return line;
    }

    testsupport::ScratchDistribution media; // the opened files and the logs
    Snapshot before;

private:
    std::unique_ptr<testsupport::AssociationKeysGuard> m_keys;
    std::string m_lastLog;
};

TEST_F(Msi, InstallsAssociatesAndUninstallsToTheRegistryItFound)
{
    ASSERT_EQ(Install(), 0u) << LastLog();
    for (const wchar_t* file : kInstalledFiles)
        EXPECT_TRUE(brellin::PathExists(InstallFolder() + L"\\" + file)) << ToUtf8(file);
    EXPECT_EQ(UninstallEntries().size(), 1u);
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, L"Software\\RegisteredApplications", L"MPlayer"),
              L"Software\\MPlayer\\Capabilities");
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, L"Software\\MPlayer\\Capabilities\\FileAssociations", L".swf"),
              L"mplayer.swf");
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".avi", L"mplayer backup"), L"brellintest.otheravi");

    const std::wstring player = L"\"" + InstallFolder() + L"\\mplayer.exe\"";
    for (const wchar_t* extension : {L"avi", L"mp3", L"swf"})
        EXPECT_EQ(OpenedWith(extension), player + L" \"" + media.dir() + L"a clip." + extension + L"\"");
    // The stand-in's log is no file of the install; a program still running
    // from the folder would keep its file there after the uninstall.
    const auto nothingRuns = [] {
        for (const wchar_t* program : {L"mplayer.exe", L"brellin.exe"}) {
            const win::UniqueFile file(CreateFileW((InstallFolder() + L"\\" + program).c_str(), GENERIC_WRITE, 0,
                                                   nullptr, OPEN_EXISTING, 0, nullptr));
            if (!file)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(testsupport::WaitFor(nothingRuns, "the player and brellin.exe to end"));
    EXPECT_TRUE(DeleteFileW((InstallFolder() + L"\\fake_mplayer.log").c_str()));

    EXPECT_EQ(Uninstall(), 0u) << LastLog();
    ExpectAsBefore("after the uninstall");
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".avi"), L"brellintest.otheravi");
}

// What ASSOCIATE selects is what is associated, every other format is left
// alone, and all of it goes at the uninstall.
TEST_F(Msi, AssociatesWhatTheAssociatePropertySelects)
{
    const brellin::FormatTable formats = brellin::BuildCatalogue(brellin::BuiltinTextSource()).m_formats;
    struct Case {
        const wchar_t* property;
        std::function<bool(size_t row)> selected;
    };
    const Case cases[] = {
        {L"ASSOCIATE=video", [&](size_t i) { return formats.FormatTypes[i] == brellin::kFormatVideo; }},
        {L"\"ASSOCIATE=mp3, playlist\"",
         [&](size_t i) { return formats.Extensions[i] == L"mp3" || formats.FormatTypes[i] == brellin::kFormatPlaylist; }},
        {L"ASSOCIATE=none", [](size_t) { return false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.property));
        ASSERT_EQ(Install(c.property), 0u) << LastLog();
        for (size_t i = 0; i < formats.Extensions.size(); ++i) {
            const std::wstring& extension = formats.Extensions[i];
            EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L"." + extension) == L"mplayer." + extension, c.selected(i))
                << ToUtf8(extension);
        }
        EXPECT_EQ(Uninstall(), 0u) << LastLog();
        ExpectAsBefore("after the uninstall");
    }
}

// A value brellinc would refuse, and a brellinc that fails after the files
// are there (a pz.ini it cannot read): 1603, and nothing is left behind.
TEST_F(Msi, ARefusedSelectionOrAFailingBrellincEndsWith1603AndLeavesNothing)
{
    for (const wchar_t* property : {L"ASSOCIATE=nosuchformat", L"ASSOCIATE=--user", L"\"ASSOCIATE=none video\"", L"ASSOCIATE=a*b"}) {
        SCOPED_TRACE(ToUtf8(property));
        EXPECT_EQ(Install(property), kInstallFailure);
        EXPECT_NE(LastLog().find("is refused"), std::string::npos) << LastLog();
        ExpectAsBefore("after the refused install");
    }

    const std::wstring settings = InstallFolder() + L"\\pz.ini";
    ASSERT_TRUE(std::filesystem::create_directories(settings));
    EXPECT_EQ(Install(), kInstallFailure);
    EXPECT_NE(LastLog().find("pz.ini"), std::string::npos) << LastLog();
    const Snapshot after = RegistryState();
    EXPECT_EQ(before, after) << brellin::test::DescribeDifference(before, after);
    EXPECT_EQ(FilesLeft(), std::vector<std::wstring>{L"pz.ini"});
}

// A newer package replaces an older one in one run: the formats stay the
// player's, the previous handlers that the first install kept stay kept, and
// the newer one's uninstall gives them back.
TEST_F(Msi, AMajorUpgradeKeepsThePreviousHandlers)
{
    ASSERT_EQ(Install(L"", MSI_OLDER_RELATIVE), 0u) << LastLog();
    const std::vector<std::wstring> older = UninstallEntries();
    ASSERT_EQ(older.size(), 1u);
    ASSERT_EQ(Install(), 0u) << LastLog();
    EXPECT_EQ(LastLog().find("restore"), std::string::npos) << "the older package gave the formats back:\n" << LastLog();
    const std::vector<std::wstring> newer = UninstallEntries();
    ASSERT_EQ(newer.size(), 1u);
    EXPECT_NE(newer, older);
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".avi"), L"mplayer.avi");
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, L".avi", L"mplayer backup"), L"brellintest.otheravi");
    for (const wchar_t* file : kInstalledFiles)
        EXPECT_TRUE(brellin::PathExists(InstallFolder() + L"\\" + file)) << ToUtf8(file);

    EXPECT_EQ(Uninstall(), 0u) << LastLog();
    ExpectAsBefore("after the newer package's uninstall");
}

} // namespace
