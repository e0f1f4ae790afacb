// brellinc and the dialog do one association the same way: the registered
// application after every writing command, the extension a settings row is
// registered under in every command, names compared as the registry compares
// them, nothing left behind, and counts of what really happened.
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "RegImport.h"
#include "assoc/CReg.h"
#include "assoc/RegisteredApplication.h"
#include "base/Strings.h"
#include "catalogue/Catalogue.h"
#include "cli/RegFile.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const std::wstring kCaps = L"Software\\MPlayer\\Capabilities";
const std::wstring kApps = L"Software\\RegisteredApplications";
const std::wstring kAppKey = L"Applications\\mplayer.exe";

// The text of a .reg file's bytes: UTF-16LE after a byte order mark.
std::wstring FromUtf16(const std::string& bytes)
{
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    return text;
}

class CliOneAssociation : public CliTest {
protected:
    void Put(const std::wstring& path, const std::wstring& name, const std::wstring& text)
    {
        WriteRaw(store(), RegRoot::ClassesRoot, path, name, kRegSz, Utf16(text));
    }
    std::optional<std::wstring> Get(RegRoot root, const std::wstring& path, const std::wstring& name = L"")
    {
        CReg reg(store());
        if (!reg.QueryString(root, path, name))
            return std::nullopt;
        return reg.Text();
    }
    std::optional<std::wstring> Class(const std::wstring& path, const std::wstring& name = L"")
    {
        return Get(RegRoot::ClassesRoot, path, name);
    }
    // The extensions listed in FileAssociations, upper-cased, sorted.
    std::vector<std::wstring> Listed()
    {
        std::vector<std::wstring> out;
        const std::wstring prefix = L"HKLM\\SOFTWARE\\MPLAYER\\CAPABILITIES\\FILEASSOCIATIONS\\:";
        for (const auto& [label, _] : TakeSnapshot(store()))
            if (label.starts_with(prefix))
                out.push_back(label.substr(prefix.size()));
        return out;
    }
    bool Registered() { return Get(RegRoot::LocalMachine, kApps, kApplicationName).has_value(); }
    // The registry apart from the keys that every Windows has: those above
    // Explorer's settings, and RegisteredApplications.
    Snapshot Now()
    {
        Snapshot s = TakeSnapshot(store(), SnapshotText::Exact);
        std::erase_if(s, [](const auto& e) {
            return e.second.empty() &&
                   (std::wstring_view(L"HKCU\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\EXPLORER\\FILEEXTS")
                        .starts_with(e.first) ||
                    e.first.ends_with(L"\\SOFTWARE\\REGISTEREDAPPLICATIONS"));
        });
        return s;
    }
};
BRELLIN_INSTANTIATE_FOR_STORES(CliOneAssociation);

// An installer registers the player; its uninstaller takes it away, also
// after the dialog's Associate; in between it always lists what is owned.
TEST_P(CliOneAssociation, EveryWritingCommandLeavesTheRegisteredApplicationListingWhatIsOwned)
{
    Put(L".avi", L"", L"aviFile");
    const Snapshot before = Now();

    ASSERT_EQ(Run({L"associate", L"--all", L"--quiet"}), kExitDone) << ToUtf8(output.err);
    EXPECT_TRUE(Registered());
    EXPECT_EQ(Get(RegRoot::LocalMachine, kCaps, L"ApplicationName"), L"MPlayer");
    EXPECT_EQ(Class(kAppKey + L"\\shell\\open\\command"), L"\"C:\\Player\\mplayer.exe\" \"%1\"");
    EXPECT_EQ(Listed().size(), 52u);

    ASSERT_EQ(Run({L"unassociate", L"--audio", L"avi"}), kExitDone) << ToUtf8(output.err);
    const std::vector<std::wstring> listed = Listed();
    EXPECT_EQ(listed.size(), 52u - 16u - 1u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), L".AVI"), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), L".MKV"), 1);

    ASSERT_EQ(Run({L"restore", L"--quiet"}), kExitDone) << ToUtf8(output.err);
    EXPECT_FALSE(Registered());
    Snapshot after = Now();
    EXPECT_EQ(before, after) << DescribeDifference(before, after);

    // The dialog's All + Associate, then the uninstaller.
    DialogAssociate(store(), [](const FormatRow&) { return true; });
    ASSERT_TRUE(Registered());
    ASSERT_EQ(Run({L"restore", L"--quiet"}), kExitDone) << ToUtf8(output.err);
    EXPECT_FALSE(Class(kAppKey + L"\\shell\\open\\command"));
    after = Now();
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

// "assos_video=.foo=..." is registered as "foo": every command takes it so.
TEST_P(CliOneAssociation, SettingsRowsWithADotAreTheFormatTheRealRunRegisters)
{
    settings = "assos_video=.foo=foo clip\n";
    Put(L".foo", L"", L"fooFile");
    const Snapshot before = Now();

    ASSERT_EQ(Run({L"export-reg", L"C:\\out\\video.reg", L"--video"}), kExitDone) << ToUtf8(output.err);
    const std::string& file = written[L"C:\\out\\video.reg"];
    const std::wstring text = FromUtf16(file);
    EXPECT_NE(text.find(L"[HKEY_LOCAL_MACHINE\\Software\\Classes\\.foo]\r\n@=\"mplayer.foo\"\r\n\"mplayer backup\"=\"fooFile\"\r\n"),
              std::wstring::npos)
        << ToUtf8(text);

    ASSERT_EQ(Run({L"associate", L"foo"}), kExitDone) << ToUtf8(output.err);
    EXPECT_EQ(Class(L".foo", L"mplayer backup"), L"fooFile");
    ASSERT_EQ(Run({L"list", L"--json"}), kExitDone);
    EXPECT_NE(output.out.find(L"{\"extension\": \"foo\", \"description\": \"foo clip\", \"type\": "),
              std::wstring::npos);
    EXPECT_NE(output.out.find(L"\"builtin\": false, \"associated\": true, \"passedOver\": false, "
                              L"\"scope\": \"machine\", \"previousHandler\": \"fooFile\""),
              std::wstring::npos)
        << ToUtf8(output.out);

    ASSERT_EQ(Run({L"unassociate", L".FOO"}), kExitDone) << ToUtf8(output.err);
    EXPECT_EQ(Class(L".foo"), L"fooFile");
    const Snapshot after = Now();
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

// The printed changes of a dry run, applied to the start, give what the run
// writes, with settings rows that have a dot, another case and repeats.
TEST_P(CliOneAssociation, DryRunIsWhatIsWrittenForDottedMixedCaseAndRepeatedRows)
{
    settings = "assos_video=.foo=foo clip,FOO=again,.AVI=my avi\nassos_audio=.Bar=bar audio,bar=twice\n"
               "assos_rightmenu2=1\n";
    const auto start = [&] {
        Clear(store());
        for (const auto* key : {L"Software\\MPlayer", L"Software\\RegisteredApplications"})
            DeleteTree(store(), RegRoot::LocalMachine, key);
        Put(L".foo", L"", L"fooFile");
        Put(L".bar", L"", L"barFile");
        Put(L".avi", L"", L"aviFile");
        ASSERT_EQ(Run({L"associate", L"foo", L"mp3"}), kExitDone) << ToUtf8(output.err);
    };
    for (const std::vector<std::wstring>& args :
         {std::vector<std::wstring>{L"associate", L"--all"}, {L"associate", L"--audio", L"FOO"},
          {L"unassociate", L"--video"}, {L"unassociate", L".Foo", L"BAR"}, {L"restore"}}) {
        std::wstring command;
        for (const std::wstring& arg : args)
            command += arg + L" ";
        SCOPED_TRACE(ToUtf8(command));
        start();
        const Snapshot before = TakeSnapshot(store(), SnapshotText::Exact);
        std::vector<std::wstring> dry = args;
        dry.push_back(L"--dry-run");
        ASSERT_EQ(Run(dry), kExitDone) << ToUtf8(output.err);
        const std::wstring text = output.out;
        ASSERT_EQ(TakeSnapshot(store(), SnapshotText::Exact), before) << "a dry run wrote";

        ASSERT_EQ(Run(args), kExitDone) << ToUtf8(output.err);
        const Snapshot after = TakeSnapshot(store());
        start();
        ASSERT_TRUE(ApplyRegText(store(), text)) << ToUtf8(text);
        const Snapshot replayed = TakeSnapshot(store());
        EXPECT_EQ(replayed, after) << DescribeDifference(after, replayed) << ToUtf8(text);
    }
}

// A program key named in another case is ours all the same: giving the
// format back must not leave the extension naming a key that is gone.
TEST_P(CliOneAssociation, OurProgramKeyInAnyCaseIsGivenBackByEveryPath)
{
    struct Case {
        const char* what;
        const wchar_t* programKey; // as Add + typing the name wrote it
        const wchar_t* backup;     // nullptr: none
    } cases[] = {
        {"upper-case extension, no backup", L"mplayer.TPR", nullptr},
        {"upper-case prefix and extension, no backup", L"MPLAYER.TPR", nullptr},
        {"mixed case, a backup", L"mplayer.Tpr", L"tprFile"},
        {"our case, no backup", L"mplayer.tpr", nullptr},
    };
    const std::vector<std::function<void()>> paths = {
        [&] { DialogAssociate(store(), [](const FormatRow&) { return false; }); },
        [&] { EXPECT_EQ(Run({L"unassociate", L"tpr"}), kExitDone) << ToUtf8(output.err); },
        [&] { EXPECT_EQ(Run({L"restore"}), kExitDone) << ToUtf8(output.err); },
    };
    const char* pathNames[] = {"the dialog's None", "unassociate tpr", "restore"};
    for (const Case& c : cases) {
        for (size_t p = 0; p < paths.size(); ++p) {
            SCOPED_TRACE(std::string(c.what) + ", " + pathNames[p]);
            Clear(store());
            Put(std::wstring(c.programKey) + L"\\shell\\open\\command", L"", L"\"C:\\Player\\mplayer.exe\" \"%1\"");
            Put(c.programKey, L"", L"typed");
            Put(L".tpr", L"", c.programKey);
            if (c.backup)
                Put(L".tpr", L"mplayer backup", c.backup);
            paths[p]();
            EXPECT_FALSE(KeyExists(store(), RegRoot::ClassesRoot, c.programKey));
            if (c.backup)
                EXPECT_EQ(Class(L".tpr"), c.backup);
            else
                EXPECT_FALSE(KeyExists(store(), RegRoot::ClassesRoot, L".tpr")) << "left naming a removed key";
        }
    }
}

// Associating everything and giving everything back leaves the classes and
// Explorer's keys as they were, through the dialog and through brellinc.
TEST_P(CliOneAssociation, AllThenNoneLeavesNothingBehind)
{
    Put(L".avi", L"", L"aviFile");
    WriteRaw(store(), RegRoot::CurrentUser,
             L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.mp3\\OpenWithProgids", L"other.mp3",
             kRegNone, {});
    const Snapshot before = Now();

    DialogAssociate(store(), [](const FormatRow&) { return true; });
    DialogAssociate(store(), [](const FormatRow&) { return false; });
    Snapshot after = Now();
    EXPECT_EQ(before, after) << DescribeDifference(before, after);

    ASSERT_EQ(Run({L"associate", L"--all"}), kExitDone);
    ASSERT_EQ(Run({L"unassociate", L"--all"}), kExitDone);
    after = Now();
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

// What the messages count is what happened, not what was asked.
TEST_P(CliOneAssociation, CountsAreOfFormatsReallyGivenBack)
{
    ASSERT_EQ(Run({L"restore"}), kExitDone);
    EXPECT_NE(output.out.find(L" 0 "), std::wstring::npos) << ToUtf8(output.out);
    ASSERT_EQ(Run({L"associate", L"avi", L"mp3"}), kExitDone);
    ASSERT_EQ(Run({L"restore"}), kExitDone);
    EXPECT_NE(output.out.find(L" 2 "), std::wstring::npos) << ToUtf8(output.out);
    ASSERT_EQ(Run({L"associate", L"avi"}), kExitDone);
    ASSERT_EQ(Run({L"unassociate", L"--video"}), kExitDone);
    EXPECT_NE(output.out.find(L" 1 "), std::wstring::npos) << ToUtf8(output.out);
}

// Names that cannot be registered are said in list, in text and JSON.
TEST_P(CliOneAssociation, ListMarksUserFormatsWhoseNamesCannotBeRegistered)
{
    settings = "assos_video=x/y=slash,okay=fine,toolongx=long\n";
    ASSERT_EQ(Run({L"list", L"--json"}), kExitDone);
    for (const wchar_t* name : {L"x/y", L"toolongx"})
        EXPECT_NE(output.out.find(L"{\"extension\": \"" + std::wstring(name) + L"\""), std::wstring::npos);
    size_t passedOver = 0;
    for (size_t at = 0; (at = output.out.find(L"\"passedOver\": true", at)) != std::wstring::npos; ++at)
        ++passedOver;
    EXPECT_EQ(passedOver, 2u) << ToUtf8(output.out);

    ASSERT_EQ(Run({L"list"}), kExitDone);
    const std::wstring mark = texts.Load(kCliPassedOver);
    for (const wchar_t* name : {L"x/y ", L"toolongx "}) {
        const size_t line = output.out.find(L"\n" + std::wstring(name));
        ASSERT_NE(line, std::wstring::npos) << ToUtf8(name);
        const std::wstring text = output.out.substr(line + 1, output.out.find(L'\n', line + 1) - line - 1);
        EXPECT_NE(text.find(mark), std::wstring::npos) << ToUtf8(text);
    }
}

// Another program called "MPlayer" among the registered applications keeps
// its entry; nothing is registered under the name, and brellinc says so.
TEST_P(CliOneAssociation, AnotherProgramsRegisteredApplicationKeepsItsName)
{
    const auto putMachine = [&](const std::wstring& path, const std::wstring& name, const std::wstring& text) {
        WriteRaw(store(), RegRoot::LocalMachine, path, name, kRegSz, Utf16(text));
    };
    putMachine(kApps, L"MPlayer", L"Software\\Clients\\Media\\Other\\Capabilities");
    putMachine(kCaps, L"ApplicationName", L"Other MPlayer");
    putMachine(kCaps, L"ApplicationIcon", L"C:\\Other\\other.exe,0");
    const Snapshot before = Now();

    ASSERT_EQ(Run({L"associate", L"avi"}), kExitDone) << ToUtf8(output.err);
    EXPECT_NE(output.err.find(texts.Load(kCliNameTaken)), std::wstring::npos) << ToUtf8(output.err);
    EXPECT_EQ(Get(RegRoot::LocalMachine, kApps, L"MPlayer"), L"Software\\Clients\\Media\\Other\\Capabilities");
    EXPECT_EQ(Get(RegRoot::LocalMachine, kCaps, L"ApplicationName"), L"Other MPlayer");
    EXPECT_TRUE(Listed().empty());

    ASSERT_EQ(Run({L"restore"}), kExitDone) << ToUtf8(output.err);
    const Snapshot after = Now();
    EXPECT_EQ(before, after) << DescribeDifference(before, after);
}

} // namespace
