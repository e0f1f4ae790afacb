// A dry run is the text a reviewer reads and may import: on a registry that
// has been lived in, every writing command's dry run changes nothing, ends as
// the run ends, and its text, imported into the registry before, gives exactly
// the registry that the run left.
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "RegImport.h"
#include "TestRegistry.h"
#include "assoc/MemoryRegistry.h"
#include "base/Strings.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const std::wstring kUserClasses = L"Software\\Classes\\";
const std::wstring kExplorerKeys = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

class CliDryRun : public CliTest {
protected:
    void Text(RegRoot root, const std::wstring& path, const std::wstring& name, const std::wstring& text)
    {
        WriteRaw(store(), root, path, name, kRegSz, Utf16(text + L'\0'));
    }

    // Other programs' classes in both trees, their "Open with" keys, the
    // user's choices in Explorer, another program's registered application.
    void LivedIn()
    {
        Clear(store());
        for (const wchar_t* key : {L"Software\\MPlayer", L"Software\\RegisteredApplications", L"Software\\Wow6432Node"})
            DeleteTree(store(), RegRoot::LocalMachine, key);
        const RegRoot hkcr = RegRoot::ClassesRoot, hkcu = RegRoot::CurrentUser, hklm = RegRoot::LocalMachine;
        Text(hkcr, L".avi", L"", L"aviFile");
        Text(hkcr, L"aviFile\\shell\\open\\command", L"", L"wmp.exe \"%1\"");
        Text(hkcr, L".mp3", L"", L"mp3File");
        Text(hkcr, L".mp3", L"Content Type", L"audio/mpeg");
        Text(hkcr, L"Applications\\notepad.exe\\shell\\open\\command", L"", L"notepad.exe \"%1\"");
        Text(hkcr, L"Applications\\iexplore.exe", L"NoOpenWith", L"");
        Text(hkcu, kUserClasses + L".ogg", L"", L"userOgg");
        Text(hkcu, kUserClasses + L"userOgg\\shell\\open\\command", L"", L"ogg.exe \"%1\"");
        Text(hkcu, kUserClasses + L"Applications\\vlc.exe\\shell\\open\\command", L"", L"vlc.exe \"%1\"");
        Text(hkcu, kExplorerKeys + L".mkv\\UserChoice", L"ProgId", L"VLC.mkv");
        Text(hkcu, kExplorerKeys + L".avi\\OpenWithProgids", L"aviFile", L"");
        Text(hklm, L"Software\\RegisteredApplications", L"VLC", L"Software\\VLC\\Capabilities");
        Text(hklm, L"Software\\VLC\\Capabilities", L"ApplicationName", L"VLC");
        Text(hkcu, L"Software\\RegisteredApplications", L"VLC", L"Software\\VLC\\Capabilities");
    }

    // Both class trees on their own (the merged view hides a machine key
    // behind a per-user one), the rest of both roots.
    Snapshot Now(SnapshotText text = SnapshotText::UpToNul)
    {
        Snapshot s = TakeSnapshot(store(), text);
        s.merge(TakeTreeSnapshot(store(), RegRoot::LocalMachine, L"Software\\Classes", L"HKLM\\CLASSES"));
        return s;
    }
};
BRELLIN_INSTANTIATE_FOR_STORES(CliDryRun);

TEST_P(CliDryRun, EveryWritingCommandsDryRunImportedIsTheRun)
{
    settings = "assos_video=zq7=zq clip\n";
    using Args = std::vector<std::wstring>;
    const struct {
        const char* what;
        std::vector<Args> before; // run for real first
    } starts[] = {
        {"a lived-in registry", {}},
        {"avi associated", {{L"associate", L"avi"}}},
        {"per-user formats beside machine-wide ones",
         {{L"associate", L"avi", L"mkv"}, {L"associate", L"--user", L"avi", L"mp4", L"zq7"}}},
    };
    const Args commands[] = {
        {L"associate", L"--all"},
        {L"associate", L"--audio"},
        {L"unassociate", L"--video"},
        {L"restore"},
        {L"associate", L"--user", L"avi", L"mp3"},
        {L"unassociate", L"--user", L"avi"},
        {L"restore", L"--user"},
        {L"unassociate", L"avi", L"mp4"},
    };
    for (const auto& start : starts) {
        const auto reset = [&] {
            LivedIn();
            for (const Args& args : start.before)
                ASSERT_EQ(Run(args), kExitDone) << ToUtf8(output.err);
        };
        for (const Args& args : commands) {
            std::wstring command;
            for (const std::wstring& arg : args)
                command += arg + L" ";
            SCOPED_TRACE(std::string(start.what) + ": " + ToUtf8(command));
            reset();
            const Snapshot before = Now(SnapshotText::Exact);
            Args dry = args;
            dry.push_back(L"--dry-run");
            const int dryExit = Run(dry);
            const std::wstring text = output.out;
            ASSERT_EQ(Now(SnapshotText::Exact), before) << "a dry run wrote";

            EXPECT_EQ(Run(args), dryExit) << ToUtf8(output.err);
            const Snapshot after = Now();
            reset();
            ASSERT_TRUE(ApplyRegText(store(), text)) << ToUtf8(text);
            const Snapshot replayed = Now();
            EXPECT_EQ(after, replayed) << DescribeDifference(after, replayed) << ToUtf8(text);
        }
    }
}

// A standard user's dry run of a machine-wide command is refused as the run
// is: the same exit code, the formats named, and no change in its text.
TEST_P(CliDryRun, AStandardUsersMachineDryRunIsRefusedAsTheRunIs)
{
    auto* memory = dynamic_cast<MemoryRegistry*>(&store());
    if (!memory)
        GTEST_SKIP() << "a standard user is modelled in memory only";
    LivedIn();
    memory->SetElevated(false);
    ASSERT_EQ(Run({L"associate", L"--machine", L"avi", L"mp3", L"--dry-run"}), kExitFailed) << ToUtf8(output.out);
    EXPECT_NE(output.err.find(L"avi"), std::wstring::npos) << ToUtf8(output.err);
    EXPECT_EQ(output.out.find(L"mplayer.avi"), std::wstring::npos) << ToUtf8(output.out);
    const std::wstring dryErrors = output.err;
    EXPECT_EQ(Run({L"associate", L"--machine", L"avi", L"mp3"}), kExitFailed);
    EXPECT_EQ(output.err, dryErrors);
}

} // namespace
