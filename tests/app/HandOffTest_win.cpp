// "brellin.exe --Open FlashPlayer|MediaPlayer FILE": the real tool hands the
// file to the stand-in player beside it and ends without a window, also when
// Wine's shell starts it for a Flash or DirectShow format; without a player it
// says so and fails; any other command line still opens the page.
#include "ToolProcess_win.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>

#include "assoc/Registration.h"
#include "assoc/Win32Registry.h"
#include "base/Strings.h"

using namespace apptest;
using namespace brellin;

namespace {

// Asks the user to put this program in the same folder as mplayer.exe.
const std::wstring kNeedPlayer = L"请与 mplayer.exe 放在相同目录中使用本程序!";

// An empty result is taken to mean that the player has not been started; the waits and the
// negative checks below rely on that.
std::wstring PlayerLog(const Distribution& dist)
{
    return dist.LastPlayerCommandLine();
}

// Runs until the process ends, noting every window of it that shows.
struct Observed {
    bool ended = false;
    // Meaningful only when ended is true; otherwise it stays 0, so check ended first.
    DWORD code = 0;
    // Holds a title for each poll that saw a window, so one window can appear many times. Compare
    // it with empty, not with a count.
    std::vector<std::wstring> windows;
};
Observed WatchUntilExit(HANDLE process, DWORD id)
{
    Observed seen;
    const auto ended = WaitFor(
        [&] {
            for (HWND hwnd : VisibleWindowsOf(id))
                seen.windows.push_back(WindowText(hwnd));
            // A timeout of 0 only asks whether the process has ended. The windows are collected
            // before this, so the last poll still looks for them.
            return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        },
        "the started tool to end", 60000);
    EXPECT_TRUE(ended);
    seen.ended = bool(ended);
    // The exit code is read only after the end, since a running process would report STILL_ACTIVE.
    if (seen.ended)
        GetExitCodeProcess(process, &seen.code);
    return seen;
}

::testing::AssertionResult WaitForPlayerLog(const Distribution& dist)
{
    // The tool can end before the player it started has left its command line, so the tool's exit
    // alone does not mean the log is there.
    return (WaitFor([&] { return !PlayerLog(dist).empty(); }, "the player to be started", 30000));
}

TEST(HandOff, StartsThePlayerWithTheFileAndEndsWithoutAWindow)
{
    struct Case {
        const char* what;
        const wchar_t* handler;
        bool specialConfig;
        std::wstring file;
    } cases[] = {
        {"Flash", L"FlashPlayer", false, L"C:\\some films\\a clip.swf"},
        {"DirectShow with SpecialConfig", L"MediaPlayer", true, L"C:\\films\\b.rmvb"},
    };
    for (const Case& c : cases) {
        Distribution dist;
        const std::wstring tool = dist.AddTool();
        dist.AddPlayer();
        // The ini is named after the extension of the file to open: b.rmvb goes with rmvb.ini.
        if (c.specialConfig)
            dist.AddFile(L"SpecialConfig\\rmvb.ini");
        ToolProcess open(tool, L"--Open " + std::wstring(c.handler) + L" \"" + c.file + L"\"");
        ASSERT_TRUE(open.Started()) << c.what;
        // No window shows, and the process ends by itself, successfully.
        const Observed seen = WatchUntilExit(open.Handle(), open.Id());
        ASSERT_TRUE(seen.ended) << c.what;
        EXPECT_EQ(seen.code, 0u) << c.what;
        EXPECT_TRUE(seen.windows.empty()) << c.what;

        ASSERT_TRUE(WaitForPlayerLog(dist)) << c.what;
        // For the second case this builds "<dir>mplayer.exe" -include
        // "<dir>SpecialConfig\rmvb.ini" "C:\films\b.rmvb"; dir() already ends in a backslash. The
        // first case has no SpecialConfig folder and so no -include part.
        std::wstring expected = L"\"" + dist.dir() + L"mplayer.exe\"";
        if (c.specialConfig)
            expected += L" -include \"" + dist.dir() + L"SpecialConfig\\rmvb.ini\"";
        EXPECT_EQ(PlayerLog(dist), expected + L" \"" + c.file + L"\"") << c.what;
    }
}

// An open page must neither block the hand-off nor take it over: the second process ends with 0 by
// itself, and the page can still be closed afterwards.
TEST(HandOff, WorksWhileThePageIsOpen)
{
    Distribution dist;
    const std::wstring tool = dist.AddTool();
    dist.AddPlayer();
    ToolProcess page(tool);
    ASSERT_NE(page.WaitForPage(), nullptr);
    ToolProcess open(tool, L"--Open MediaPlayer \"C:\\x.dsf\"");
    DWORD code = 99;
    ASSERT_TRUE(open.WaitForExit(&code));
    EXPECT_EQ(code, 0u);
    ASSERT_TRUE(WaitForPlayerLog(dist));
    EXPECT_EQ(PlayerLog(dist), L"\"" + dist.dir() + L"mplayer.exe\" \"C:\\x.dsf\"");
    EXPECT_TRUE(page.Close());
}

TEST(HandOff, WithoutAPlayerSaysSoAndFails)
{
    Distribution dist;
    const std::wstring tool = dist.AddTool();
    ToolProcess open(tool, L"--Open FlashPlayer \"C:\\a.swf\"");
    HWND box = open.WaitForPage(); // the message box is the process's one dialog
    ASSERT_NE(box, nullptr);
    // 0xFFFF is the control id -1 in 16 bits, which a message box gives its text.
    EXPECT_EQ(DialogItemText(box, 0xFFFF), kNeedPlayer);
    EXPECT_EQ(WindowText(box), L"brellin");
    // Posted, not sent, so the test does not wait inside the other process's window procedure
    // while the box closes.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // Starts at 0, the value the check below rejects, so an exit code that was never filled in
    // fails the test.
    DWORD code = 0;
    ASSERT_TRUE(open.WaitForExit(&code));
    EXPECT_NE(code, 0u);
}

// The user double-clicked a file: when the player cannot start with it, a
// message says why instead of nothing happening.
TEST(HandOff, WhenThePlayerCannotStartItSaysWhy)
{
    // The two causes have exit codes of their own. The first case has a working player, so its
    // empty log shows that the tab in the name stopped the hand-off before any start.
    struct Case {
        const char* what;
        std::wstring file;
        bool playerRuns;
        DWORD code;
    } cases[] = {
        {"a file name that cannot be passed on", L"C:\\a\tb.swf", true, 3},
        {"a player that is no program", L"C:\\a.swf", false, 4},
    };
    for (const Case& c : cases) {
        Distribution dist;
        const std::wstring tool = dist.AddTool();
        if (c.playerRuns)
            dist.AddPlayer();
        else
            dist.AddFile(L"mplayer.exe", "not a program");
        ToolProcess open(tool, L"--Open FlashPlayer \"" + c.file + L"\"");
        HWND box = open.WaitForPage();
        ASSERT_NE(box, nullptr) << c.what;
        const std::wstring text = DialogItemText(box, 0xFFFF);
        EXPECT_TRUE(text.starts_with(L"无法用 MPlayer 打开此文件:\r\n" + c.file + L"\r\n\r\n")) << c.what << ": "
                                                                                           << ToUtf8(text);
        // 24 is the fixed text: 18 characters of heading, its line break (2) and the two line
        // breaks after the file name (4). With C:\a.swf, 8 characters, the text must be longer
        // than 32, so some reason follows.
        EXPECT_GT(text.size(), 24 + c.file.size()) << c.what << ": the reason is missing";
        EXPECT_EQ(WindowText(box), L"brellin");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        DWORD code = 0;
        ASSERT_TRUE(open.WaitForExit(&code)) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_TRUE(PlayerLog(dist).empty()) << c.what;
    }
}

TEST(HandOff, AnyOtherCommandLineOpensThePage)
{
    // Each differs from the accepted form in one point: no file, an unknown handler, a lower-case
    // "--open", and two arguments where one file belongs.
    for (const wchar_t* arguments : {L"--Open FlashPlayer", L"--Open Zorvex \"C:\\a.swf\"",
                                     L"--open FlashPlayer \"C:\\a.swf\"", L"--Open FlashPlayer a b"}) {
        Distribution dist;
        const std::wstring tool = dist.AddTool();
        // The player is present, so the empty log at the end means it was not called, not that it
        // could not be found.
        dist.AddPlayer();
        ToolProcess open(tool, arguments);
        HWND page = open.WaitForPage();
        ASSERT_NE(page, nullptr) << ToUtf8(arguments);
        // No language library is added, so the page shows its built-in title.
        EXPECT_EQ(WindowText(page), L"文件关联") << ToUtf8(arguments);
        EXPECT_TRUE(open.Close()) << ToUtf8(arguments);
        EXPECT_TRUE(PlayerLog(dist).empty()) << ToUtf8(arguments);
    }
}

// Wine's shell opens a file of a Flash and of a DirectShow format associated
// through the engine: the tool in the distribution gets "--Open" and hands the
// file on. Made-up extensions in the real registry, removed before and after.
class HandOffThroughTheShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ShellExecuteEx may hand the work to shell extensions that need COM in a single-threaded
        // apartment.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // Clears what a run that ended before its TearDown may have left behind.
        Remove();
    }
    void TearDown() override
    {
        Remove();
        CoUninitialize();
    }
    // Results are ignored because a key that does not exist is the normal case. The FileExts key
    // goes too, since Explorer keeps per-user choices there that can take precedence over the
    // class keys.
    static void Remove()
    {
        for (const wchar_t* ext : {L"brtsw", L"brtds"}) {
            RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"." + std::wstring(ext)).c_str());
            RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"mplayer." + std::wstring(ext)).c_str());
            RegDeleteTreeW(HKEY_CURRENT_USER,
                           (L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." +
                            std::wstring(ext)).c_str());
        }
    }
};

// Looks paths up on the real disk but gives the distribution's tool as the program path, so that
// what gets registered points to that tool and not to this test executable.
struct ToolAt final : FileSystem {
    explicit ToolAt(std::wstring tool) : tool(std::move(tool)) {}
    bool Exists(const std::wstring& path) const override { return PathExists(path); }
    std::wstring ProgramPath() const override { return tool; }
    std::wstring tool;
};

TEST_F(HandOffThroughTheShell, FlashAndDirectShowFilesReachThePlayer)
{
    Distribution dist;
    const std::wstring tool = dist.AddTool();
    dist.AddPlayer();
    dist.AddFile(L"SpecialConfig\\brtds.ini");
    AssocSettings settings;
    settings.m_programDir = dist.dir();
    settings.m_mplayerPath = dist.dir() + L"mplayer.exe";
    settings.m_iconLibrary = dist.dir() + L"micons.dll";
    settings.m_textUse = L"Use";
    settings.m_textOpen = L"open";
    const ToolAt fs(tool);
    // With the SpecialConfig folder every format's file gets its -include.
    struct Case {
        const wchar_t* extension;
        bool flash;
    } cases[] = {{L"brtsw", true}, {L"brtds", false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(RegisterSpecialFormat(Win32Registry(), fs, settings, c.extension, L"test", L"", true, c.flash));
        const std::wstring file = dist.dir() + L"a clip." + c.extension;
        // The temporary stream closes at the end of the statement, so the file is complete and
        // unlocked before the shell opens it.
        std::ofstream(std::filesystem::path(file)) << "media";
        // Both cases share one distribution. Without this, the second wait would find the first
        // case's command line and return at once.
        DeleteFileW((dist.dir() + L"fake_mplayer.log").c_str());

        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        // The first flag makes the shell return a process handle, which the test must close. The
        // second keeps the shell from showing an error box that would hold up the test.
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        info.lpFile = file.c_str();
        info.nShow = SW_SHOWNORMAL;
        ASSERT_TRUE(ShellExecuteExW(&info)) << ToUtf8(c.extension) << " error " << GetLastError();
        ASSERT_NE(info.hProcess, nullptr) << ToUtf8(c.extension);
        // The process id is taken from the handle, so this has to come before CloseHandle.
        const Observed seen = WatchUntilExit(info.hProcess, GetProcessId(info.hProcess));
        CloseHandle(info.hProcess);
        EXPECT_TRUE(seen.ended) << ToUtf8(c.extension);
        EXPECT_EQ(seen.code, 0u) << ToUtf8(c.extension);
        EXPECT_TRUE(seen.windows.empty()) << ToUtf8(c.extension);

        ASSERT_TRUE(WaitForPlayerLog(dist)) << ToUtf8(c.extension);
        // For brtsw this names brtsw.ini, which is never created; only brtds.ini is. The folder's
        // presence decides, not the ini's.
        const std::wstring include =
            L" -include \"" + dist.dir() + L"SpecialConfig\\" + c.extension + L".ini\"";
        EXPECT_EQ(PlayerLog(dist), L"\"" + dist.dir() + L"mplayer.exe\"" + include + L" \"" + file + L"\"")
            << ToUtf8(c.extension);
        // The same call with false takes the association back. A failed ASSERT above skips this
        // line, and TearDown then removes the keys.
        RegisterSpecialFormat(Win32Registry(), fs, settings, c.extension, L"test", L"", false, c.flash);
    }
}

} // namespace
