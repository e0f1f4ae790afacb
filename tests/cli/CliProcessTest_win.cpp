// The real brellinc.exe in a scratch distribution, against Wine's registry and
// beside the real page: the same registry as the dialog's All + Associate, an
// exported file that reg import turns into the same keys, restore giving the
// registry back after the dialog, and Wine's shell starting the player.
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PageFixture_win.h"
#include "OwnKeys.h"
#include "TestRegistry.h"
#include "assoc/Registration.h"
#include "assoc/RegistryNames.h"
#include "assoc/Win32Registry.h"
#include "base/Platform.h"
#include "base/Strings.h"
#include "cli/Cli.h"
#include "page/HoverText.h"
#include "res/version.h"
#include "tests/support/Process_win.h"
#include "win/Handles.h"

using brellin::RegRoot;
using brellin::ToUtf8;
using brellin::test::Snapshot;
using brellin::test::TakeSnapshot;

namespace {

// Names the tool as the build made it, by a path relative to the test program. SetUp copies it
// into the scratch folder and the tests start that copy through Tool.
std::wstring BuiltBrellinc()
{
    return testsupport::BesideTheTest(BRELLINC_RELATIVE);
}

// Binary mode keeps CR LF pairs and NUL bytes as they were written, which the checks on line ends
// and on the UTF-16 file need. A file that cannot be opened gives an empty string, not an error.
std::string ReadFileBytes(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The start value of exitCode is one that no test here expects; RunProcess replaces it with the
// code of the finished process.
struct Finished {
    DWORD exitCode = 999;
    std::string out; // the bytes written to standard output
    std::string err;
};

// Runs a command line with standard output and error redirected to files.
Finished RunProcess(const std::wstring& commandLine, const std::wstring& dir)
{
    Finished f;
    // TRUE makes the two file handles below inheritable; without it the child could not write to
    // them, whatever inheritHandles says.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Files of their own for every run: helper processes that Wine starts
    // may keep an earlier run's handles open.
    static int run = 0;
    // Counted before use, so the first run writes stdout-1.txt and stderr-1.txt. The count goes on
    // through all tests of this program.
    ++run;
    const std::wstring outPath = dir + L"stdout-" + std::to_wstring(run) + L".txt";
    const std::wstring errPath = dir + L"stderr-" + std::to_wstring(run) + L".txt";
    {
        // The inner block closes our two handles before the files are read. FILE_SHARE_READ lets
        // them be opened for reading even while a helper process still holds an inherited handle.
        win::UniqueFile out(CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                                 CREATE_ALWAYS, 0, nullptr));
        win::UniqueFile err(CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                                 CREATE_ALWAYS, 0, nullptr));
        f.exitCode = testsupport::RunProcess(commandLine, {.folder = dir.c_str(),
                                                           .flags = CREATE_NO_WINDOW,
                                                           .output = out.get(),
                                                           .error = err.get(),
                                                           .inheritHandles = true});
    }
    f.out = ReadFileBytes(outPath);
    f.err = ReadFileBytes(errPath);
    return f;
}

// brellinc.exe and reg.exe are processes of their own: Wine's real registry.
class CliProcess : public pagetest::PageFixture {
protected:
    CliProcess() : PageFixture(pagetest::PageRegistry::Wine) {}
    void SetUp() override
    {
        PageFixture::SetUp();
        // COM is apartment-threaded here, as the shell functions want it when they start a file.
        // TearDown gives it up again before the base fixture cleans up.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        dist.AddPlayer();
        dist.AddFile(L"micons.dll");
        // The first two lines each add a format as extension=description, so brtv1 is a video
        // format called "my clips". Tests can then name it like a built-in one.
        dist.WriteSettings("assos_video=brtv1=my clips\nassos_dshow=brtd1=ds clips\nassos_rightmenu2=yes\n");
        m_tool = dist.dir() + L"brellinc.exe";
        // Stops the test if the copy fails, since Tool would have nothing to start; the message
        // gives the path that was looked for.
        ASSERT_TRUE(CopyFileW(BuiltBrellinc().c_str(), m_tool.c_str(), FALSE)) << ToUtf8(BuiltBrellinc());
    }
    void TearDown() override
    {
        CoUninitialize();
        PageFixture::TearDown();
    }

    // The program path is quoted here, but the arguments go through unchanged: a test quotes a
    // path with spaces itself, as for "all formats.reg".
    Finished Tool(const std::wstring& arguments) { return RunProcess(L"\"" + m_tool + L"\" " + arguments, dist.dir()); }

    // The keys an association of the test's formats can touch, from the real registry.
    static Snapshot AssociationState(brellin::test::SnapshotText text = brellin::test::SnapshotText::UpToNul)
    {
        brellin::RegistryStore& registry = brellin::Win32Registry();
        Snapshot out;
        const auto add = [&](RegRoot root, const wchar_t* label, const std::wstring& path) {
            out.merge(brellin::test::TakeTreeSnapshot(registry, root, path,
                                                      std::wstring(label) + L"\\" + brellin::RegistryFolded(path), text));
        };
        for (const std::wstring& ext : pagetest::TestExtensions()) {
            add(RegRoot::ClassesRoot, L"HKCR", brellin::ExtensionKeyOf(ext));
            add(RegRoot::ClassesRoot, L"HKCR", brellin::ProgramKeyOf(ext));
            add(RegRoot::CurrentUser, L"HKCU", brellin::ExplorerKeyOf(ext));
        }
        // The player as a registered application, in both scopes' roots.
        for (const auto& [root, label] : {std::pair{RegRoot::LocalMachine, L"HKLM"}, std::pair{RegRoot::CurrentUser, L"HKCU"}}) {
            add(root, label, L"Software\\MPlayer");
            add(root, label, L"Software\\RegisteredApplications");
        }
        add(RegRoot::ClassesRoot, L"HKCR", L"Applications\\mplayer.exe");
        add(RegRoot::CurrentUser, L"HKCU", L"Software\\Classes\\Applications\\mplayer.exe");
        std::erase_if(out, [](const auto& e) { return e.second == L"<unreadable>"; }); // missing keys: absent
        return out;
    }

    // Previous handlers the way installers leave them.
    static void PreviousHandlers()
    {
        // Two formats have a handler that must be kept and given back. The extension key of brtv1
        // exists without a handler, which is a different start for the association.
        pagetest::WriteText(HKEY_CLASSES_ROOT, L".avi", L"", L"brellintest.avifile");
        pagetest::WriteText(HKEY_CLASSES_ROOT, L".mp3", L"", L"brellintest.mp3file");
        pagetest::WriteText(HKEY_CLASSES_ROOT, L".brtv1", L"Content Type", L"video/x-brtv1");
    }

    std::wstring m_tool;
};

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "aba" into "aabaa". The searched text must not be empty,
// as an empty string is found at every position.
std::wstring Replaced(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(CliProcess, AssociateAllLeavesTheRegistryOfTheDialogsAllAndAssociate)
{
    PreviousHandlers();
    auto page = MakePage();
    RunPage(*page, [&] {
        pagetest::Press(*page, brellin::kIdAll);
        page->WriteAssociations();
        page->EndDialog(IDCANCEL);
    });
    // The page in this test names the test program as the Flash and DirectShow
    // handler; the shipped dialog is brellin.exe beside brellinc.exe.
    Snapshot dialog;
    for (const auto& [label, value] : AssociationState())
        dialog[label] = Replaced(value, brellin::RunningProgramPath(), dist.dir() + L"brellin.exe");

    // The old guard has to go before the new one is built. A plain assignment would build the new
    // one first, and the old one's destructor would then run after it.
    keys.reset();
    keys = std::make_unique<pagetest::AssociationKeysGuard>(pagetest::TestExtensions());
    PreviousHandlers();
    const Finished run = Tool(L"associate --all");
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const Snapshot tool = AssociationState();
    EXPECT_EQ(dialog, tool) << brellin::test::DescribeDifference(dialog, tool);
    EXPECT_NE(run.out.find("54"), std::string::npos) << run.out;
}

TEST_F(CliProcess, ExportedFileImportedWithRegGivesTheKeysOfAssociate)
{
    PreviousHandlers();
    const Snapshot before = AssociationState();
    const std::wstring file = dist.dir() + L"all formats.reg";
    const Finished exported = Tool(L"export-reg \"" + file + L"\" --all");
    ASSERT_EQ(exported.exitCode, 0u) << exported.err;
    EXPECT_EQ(AssociationState(), before) << "export-reg wrote to the registry";
    // The length is given because the literal contains NUL bytes. It is the UTF-16 little-endian
    // mark FF FE and then "Wind" at two bytes a letter: 2 + 4 * 2 = 10.
    EXPECT_TRUE(ReadFileBytes(file).starts_with(std::string("\xFF\xFEW\0i\0n\0d\0", 10)));

    // The tool's own association is the reference for the import further down; --quiet must leave
    // standard output empty.
    const Finished run = Tool(L"associate --all --quiet");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "");
    const Snapshot associated = AssociationState();

    // Back to the start, then the file through Wine's own reg.exe.
    keys.reset();
    keys = std::make_unique<pagetest::AssociationKeysGuard>(pagetest::TestExtensions());
    PreviousHandlers();
    const Finished imported = RunProcess(L"reg.exe import \"" + file + L"\"", dist.dir());
    EXPECT_EQ(imported.exitCode, 0u) << imported.err << imported.out;
    const Snapshot fromFile = AssociationState();
    EXPECT_EQ(associated, fromFile) << brellin::test::DescribeDifference(associated, fromFile);
}

TEST_F(CliProcess, RestoreAfterTheDialogsAssociateGivesTheRegistryBackByteForByte)
{
    PreviousHandlers();
    const Snapshot before = AssociationState(brellin::test::SnapshotText::Exact);
    auto page = MakePage();
    RunPage(*page, [&] {
        pagetest::Press(*page, brellin::kIdAll);
        page->WriteAssociations();
        page->EndDialog(IDCANCEL);
    });
    const Finished dry = Tool(L"restore --dry-run");
    EXPECT_EQ(dry.exitCode, 0u) << dry.err;
    EXPECT_NE(dry.out.find("[-HKEY_LOCAL_MACHINE\\Software\\Classes\\mplayer.avi]"), std::string::npos) << dry.out;
    const Finished run = Tool(L"restore");
    EXPECT_EQ(run.exitCode, 0u) << run.err;

    Snapshot after = AssociationState(brellin::test::SnapshotText::Exact);
    for (const auto& [label, value] : after)
        EXPECT_FALSE(label.starts_with(L"HKCR\\MPLAYER.")) << ToUtf8(label);
    // Empty keys that the association made (the extension key, the Explorer
    // keys) stay empty, as the dialog's un-association leaves them.
    std::erase_if(after, [&](const auto& e) { return e.second.empty() && !before.count(e.first); });
    const brellin::test::OwnKeys own(pagetest::TestExtensions());
    EXPECT_EQ(own.Outside(before), own.Outside(after)) << brellin::test::DescribeDifference(before, after);
}

TEST_F(CliProcess, WinesShellOpensAFileWithThePlayerAfterAssociate)
{
    const Finished run = Tool(L"associate avi brtv1 --quiet");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    // The resolved command still has its "%1"; the started one has the file's path there. The name
    // "a clip.avi" contains a space, so the quotes around the argument matter.
    for (const wchar_t* extension : {L"avi", L"brtv1"}) {
        const pagetest::ShellResult shell = pagetest::OpenThroughTheShell(dist, extension);
        const std::wstring player = L"\"" + dist.dir() + L"mplayer.exe\"";
        EXPECT_EQ(shell.resolved, player + L" \"%1\"") << ToUtf8(extension);
        EXPECT_EQ(shell.started, player + L" \"" + dist.dir() + L"a clip." + extension + L"\"");
    }
}

TEST_F(CliProcess, RedirectedOutputIsUtf8AndErrorsHaveTheirExitCodes)
{
    const Finished list = Tool(L"list");
    EXPECT_EQ(list.exitCode, 0u);
    // The built-in language: the Chinese type names, in UTF-8, CR LF line ends.
    EXPECT_NE(list.out.find("3gp"), std::string::npos);
    // The text is given as escapes and turned into UTF-8 bytes, to be compared with the raw bytes
    // of the redirected output.
    EXPECT_NE(list.out.find(ToUtf8(L"\u89C6\u9891\u6587\u4EF6")), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\r\n"), std::string::npos);

    // A name that is no format is a usage error with exit code 2; the missing player below is a
    // failure of the command itself, with exit code 1.
    const Finished usage = Tool(L"associate qqqqq");
    EXPECT_EQ(usage.exitCode, 2u);
    EXPECT_NE(usage.err.find("qqqqq"), std::string::npos) << usage.err;

    // With the player gone from the tool's folder, associate has to stop before it writes: the
    // last check looks for a program key left behind.
    DeleteFileW((dist.dir() + L"mplayer.exe").c_str());
    const Finished noPlayer = Tool(L"associate --all");
    EXPECT_EQ(noPlayer.exitCode, 1u);
    EXPECT_NE(noPlayer.err.find(ToUtf8(L"mplayer.exe")), std::string::npos) << noPlayer.err;
    EXPECT_FALSE(pagetest::KeyExists(HKEY_CLASSES_ROOT, L"mplayer.avi"));
}

// The line of "list --json" for one extension.
std::string JsonEntryOf(const std::string& list, const std::string& extension)
{
    const size_t at = list.find("{\"extension\": \"" + extension + "\"");
    return at == std::string::npos ? std::string() : list.substr(at, list.find('\n', at) - at);
}

std::string JsonText(const std::wstring& text)
{
    std::string out;
    for (const char c : ToUtf8(text)) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return "\"" + out + "\"";
}

// "What opens it now" has one answer: the list's command is the command of
// the class the page's tip names, the user's choice first, per-user keys
// first (Wine's shell sees neither a UserChoice nor per-user classes). And the
// list shows a user format as it is registered: ".brtv2" is brtv2.
TEST_F(CliProcess, ListAndTheTipAgreeOnWhatOpensAFormat)
{
    const std::wstring notepad = L"\"C:\\windows\\notepad.exe\" \"%1\"";
    const std::wstring vlc = L"\"C:\\VLC\\vlc.exe\" --started-from-file \"%1\"";
    const std::wstring userPlayer = L"\"C:\\Users\\me\\player.exe\" \"%1\"";
    const std::wstring userClasses = L"Software\\Classes\\";
    pagetest::WriteText(HKEY_CLASSES_ROOT, L".brtv1", L"", L"brellintest.txtfile");
    pagetest::WriteText(HKEY_CLASSES_ROOT, L"brellintest.txtfile\\shell\\open\\command", L"", notepad);
    pagetest::WriteText(HKEY_CLASSES_ROOT, L"brellintest.vlcmkv\\shell\\open\\command", L"", vlc);
    pagetest::WriteText(HKEY_CURRENT_USER, brellin::ExplorerKeyOf(L"mkv") + L"\\UserChoice", L"ProgId",
                        L"brellintest.vlcmkv");
    pagetest::WriteText(HKEY_CURRENT_USER, userClasses + L".ogg", L"", L"brellintest.userOgg");
    pagetest::WriteText(HKEY_CURRENT_USER, userClasses + L"brellintest.userOgg\\shell\\open\\command", L"",
                        userPlayer);
    dist.WriteSettings("assos_video=brtv1=my clips,.brtv2=dotted\n");
    const Finished associate = Tool(L"associate --user brtv1 --quiet");
    ASSERT_EQ(associate.exitCode, 0u) << associate.err;

    const Finished list = Tool(L"list --json");
    ASSERT_EQ(list.exitCode, 0u) << list.err;
    const std::wstring player = L"\"" + dist.dir() + L"mplayer.exe\" \"%1\"";
    const struct {
        const char* extension;
        std::wstring command;
        std::wstring progId; // the class the tip names
    } cases[] = {{"brtv1", player, L"mplayer.brtv1"},
                 {"mkv", vlc, L"brellintest.vlcmkv"},
                 {"ogg", userPlayer, L"brellintest.userOgg"}};
    for (const auto& c : cases) {
        const std::string entry = JsonEntryOf(list.out, c.extension);
        EXPECT_NE(entry.find("\"opensWith\": " + JsonText(c.command)), std::string::npos) << entry;
        const brellin::HoverFacts tip = brellin::ReadHoverFacts(brellin::Win32Registry(), brellin::FromUtf8(c.extension));
        EXPECT_EQ(tip.progId, c.progId) << c.extension;
    }
    EXPECT_NE(JsonEntryOf(list.out, "brtv2"), "") << list.out;
    EXPECT_EQ(list.out.find("\".brtv2\""), std::string::npos) << list.out;

    for (const wchar_t* key : {L"brellintest.txtfile", L"brellintest.vlcmkv"})
        RegDeleteTreeW(HKEY_CLASSES_ROOT, key);
    RegDeleteTreeW(HKEY_CURRENT_USER, (userClasses + L"brellintest.userOgg").c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, (brellin::ExplorerKeyOf(L"mkv") + L"\\UserChoice").c_str());
}

// Output that cannot be written is a failure with its own exit code; a large
// output (the dry run of everything) arrives whole.
TEST_F(CliProcess, OutputThatCannotBeWrittenFailsTheCommand)
{
    const Finished whole = Tool(L"associate --all --dry-run");
    EXPECT_EQ(whole.exitCode, 0u) << whole.err;
    EXPECT_GT(whole.out.size(), 40000u); // UTF-8; some 70 KB as a console's UTF-16
    EXPECT_TRUE(whole.out.starts_with("Windows Registry Editor Version 5.00")) << whole.out.substr(0, 80);
    EXPECT_TRUE(whole.out.ends_with("\r\n")) << whole.out.substr(whole.out.size() - 80);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const std::wstring readOnly = dist.dir() + L"read-only.txt";
    std::ofstream(std::filesystem::path(readOnly)) << "";
    struct Case {
        const char* what;
        win::UniqueFile out;
    };
    HANDLE pipeRead = nullptr, pipeWrite = nullptr;
    ASSERT_TRUE(CreatePipe(&pipeRead, &pipeWrite, &inherit, 0));
    CloseHandle(pipeRead); // nobody reads: a closed pipe
    Case cases[] = {
        {"a closed pipe", win::UniqueFile(pipeWrite)},
        {"a file that cannot be written",
         win::UniqueFile(CreateFileW(readOnly.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                     OPEN_EXISTING, 0, nullptr))},
    };
    for (const Case& c : cases) {
        const DWORD code = testsupport::RunProcess(L"\"" + m_tool + L"\" list", {.folder = dist.dir().c_str(),
                                                                                 .flags = CREATE_NO_WINDOW,
                                                                                 .output = c.out.get(),
                                                                                 .inheritHandles = true});
        EXPECT_EQ(code, 3u) << c.what;
    }
}

// brellinc's version is the programs' (res/version.h); a command's help, with
// its examples, comes in the dialog's language.
TEST_F(CliProcess, VersionAndACommandsHelpInEachLanguage)
{
    const Finished version = Tool(L"--version");
    EXPECT_EQ(version.exitCode, 0u);
    EXPECT_EQ(version.out, "brellinc " BRELLIN_VERSION_TEXT "\r\n");

    const std::wstring built = BuiltBrellinc().substr(0, BuiltBrellinc().rfind(L'\\') + 1);
    const struct {
        const wchar_t* library; // nullptr: the built-in texts
        const char* settings;
        std::wstring line, examples;
    } cases[] = {
        {nullptr, "[Option]\r\nLanguage=1\r\n", L"associate \u9009\u62E9", L"\u793A\u4F8B:"},
        {L"tavrin2.en.dll", "[Option]\r\nLanguage=2\r\n", L"associate SELECTION", L"Examples:"},
        {L"tavrin2.tc.dll", "[Option]\r\nLanguage=3\r\n", L"associate \u9078\u64C7", L"\u7BC4\u4F8B:"},
    };
    for (const auto& c : cases) {
        for (const wchar_t* file : {L"tavrin2.en.dll", L"tavrin2.tc.dll"})
            DeleteFileW((dist.dir() + file).c_str());
        if (c.library) {
            ASSERT_TRUE(CopyFileW((built + c.library).c_str(), (dist.dir() + c.library).c_str(), FALSE));
        }
        dist.AddFile(L"pz.ini", c.settings);
        for (const wchar_t* args : {L"help associate", L"associate --help"}) {
            const Finished help = Tool(args);
            EXPECT_EQ(help.exitCode, 0u) << ToUtf8(args);
            EXPECT_TRUE(help.out.starts_with(ToUtf8(c.line))) << help.out;
            EXPECT_NE(help.out.find(ToUtf8(c.examples) + "\r\n  brellinc associate --all --quiet\r\n"), std::string::npos)
                << help.out;
        }
    }
}

TEST_F(CliProcess, TextsFollowTheDialogsLanguage)
{
    dist.AddFile(L"pz.ini", "[Option]\r\nLanguage=2\r\n");
    const std::wstring library = dist.dir() + L"tavrin2.en.dll";
    const std::wstring self = brellin::RunningProgramPath();
    // Everything up to and including the last backslash is the build's folder: in
    // "C:\b\brellinc.exe" it is at index 4, so the first 5 characters, "C:\b\", are kept. The
    // library goes beside the copied tool under the same name.
    ASSERT_TRUE(CopyFileW((BuiltBrellinc().substr(0, BuiltBrellinc().rfind(L'\\') + 1) + L"tavrin2.en.dll").c_str(),
                          library.c_str(), FALSE));
    const Finished bad = Tool(L"--bogus");
    EXPECT_EQ(bad.exitCode, 2u);
    EXPECT_TRUE(bad.err.starts_with("--bogus: unknown option\r\n")) << bad.err;
    const Finished list = Tool(L"list");
    EXPECT_NE(list.out.find("Video File"), std::string::npos) << list.out;
}

} // namespace
