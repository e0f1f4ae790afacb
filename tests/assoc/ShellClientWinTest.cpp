// Wine's own shell reads what the engine writes into the real registry: the
// command it resolves, and the program it starts on a file of that type, are
// the player's command line as written. Made-up extensions, removed before and
// after.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/Distribution_win.h"
#include "assoc/Registration.h"
#include "assoc/Win32Registry.h"
#include "base/Strings.h"
#include "win/Handles.h"

using namespace brellin;

namespace {

const std::wstring kExplorer = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.";

// Deletes whole trees, so it may only be given made-up extensions. Results are ignored because the
// keys may well not exist.
void RemoveTestEntries(const std::wstring& ext)
{
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"." + ext).c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"mplayer." + ext).c_str());
    // kExplorer already ends in the dot, so brtst1 gives FileExts\.brtst1.
    RegDeleteTreeW(HKEY_CURRENT_USER, (kExplorer + ext).c_str());
}

// A missing or empty log gives an empty string, which then fails the caller's comparison.
std::wstring LastLine(const std::wstring& path)
{
    std::ifstream in(ToUtf8(path), std::ios::binary);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return FromUtf8(last);
}

// The player is a copy in a scratch folder, not the build tree's: Wine's shell
// refuses commands of 256 characters or more, and a deep checkout would pass that.
class ShellClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        ASSERT_NO_FATAL_FAILURE(m_dist.AddPlayer());
        m_player = m_dist.dir() + L"mplayer.exe";
        settings.m_mplayerPath = m_player;
        settings.m_programDir = m_dist.dir();
        settings.m_iconLibrary = settings.m_programDir + L"micons.dll";
        settings.m_textUse = L"Use";
        settings.m_textOpen = L"open";
        settings.m_textPlay = L"play";
        m_log = settings.m_programDir + L"fake_mplayer.log";
    }
    void TearDown() override { CoUninitialize(); }

    testsupport::ScratchDistribution m_dist;
    AssocSettings settings;
    std::wstring m_player;
    std::wstring m_log;
};

TEST_F(ShellClient, ResolvesAndStartsThePlayerCommandAsWritten)
{
    struct Case {
        const char* what;
        std::wstring ext;
        bool playlist;
        bool specialConfig;
    } cases[] = {
        {"ordinary format", L"brtst1", false, false},
        {"playlist", L"brtst2", true, false},
        {"special config", L"brtst3", false, true},
    };
    for (const Case& c : cases) {
        RemoveTestEntries(c.ext);
        settings.m_specialConfigPresent = c.specialConfig;
        ASSERT_TRUE(RegisterMediaFormat(Win32Registry(), RealFileSystem(), settings, c.ext, L"Test format", L"",
                                        c.playlist, true))
            << c.what;

        // Built by hand rather than read back from the registry. For brtst3 it is the quoted
        // player, then -include with the quoted path ending in SpecialConfig\brtst3.ini, then
        // "%1".
        std::wstring expected = L"\"" + m_player + L"\"";
        if (c.specialConfig)
            expected += L" -include \"" + settings.m_programDir + L"SpecialConfig\\" + c.ext + L".ini\"";
        expected += c.playlist ? L" -playlist \"%1\"" : L" \"%1\"";

        wchar_t command[2048] = {};
        // Counted in characters, and overwritten by the query with the length used, which is why
        // it is set again before the second query.
        DWORD size = 2048;
        const std::wstring dotted = L"." + c.ext;
        EXPECT_EQ(AssocQueryStringW(0, ASSOCSTR_COMMAND, dotted.c_str(), L"open", command, &size), S_OK) << c.what;
        EXPECT_EQ(std::wstring(command), expected) << c.what;

        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The spaces in the name make the quotes around %1 matter.
        const std::wstring file = std::wstring(temp) + L"brellin shell test." + c.ext;
        std::ofstream(ToUtf8(file)) << "media";
        // Removes earlier output, so the last line read below can only come from this start.
        DeleteFileW(m_log.c_str());

        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        // The first flag returns the process handle needed for the wait; the second keeps an error
        // dialog from blocking the run.
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        info.lpFile = file.c_str();
        info.nShow = SW_SHOWNORMAL;
        EXPECT_TRUE(ShellExecuteExW(&info)) << c.what << " error " << GetLastError();
        win::UniqueKernelHandle process(info.hProcess);
        ASSERT_TRUE(process) << c.what;
        // The log is read only once the player has ended, or its line might not be there yet.
        EXPECT_EQ(WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0) << c.what;

        std::wstring started = expected;
        started.replace(started.find(L"%1"), 2, file);
        EXPECT_EQ(LastLine(m_log), started) << c.what;

        // Given back: the extension had no handler before, so the shell finds none now.
        RegisterMediaFormat(Win32Registry(), RealFileSystem(), settings, c.ext, L"Test format", L"", c.playlist,
                            false);
        size = 2048;
        EXPECT_NE(AssocQueryStringW(0, ASSOCSTR_COMMAND, dotted.c_str(), L"open", command, &size), S_OK) << c.what;
        DeleteFileW(file.c_str());
        DeleteFileW(m_log.c_str());
        RemoveTestEntries(c.ext);
    }
}

} // namespace
