// "restore" after every mix of earlier dialog and command-line associations:
// outside the tool's own keys the registry comes back exactly, and no program
// key of ours is left.
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "OwnKeys.h"
#include "assoc/AssociateRows.h"
#include "assoc/Registration.h"
#include "base/Strings.h"
#include "catalogue/Catalogue.h"
#include "session/FormatRows.h"

using namespace brellin;
using namespace brellin::test;

namespace {

class CliRestore : public CliTest {
protected:
    void DialogAssociate(const std::set<std::wstring>& ticked)
    {
        CliTest::DialogAssociate(store(), [&](const FormatRow& row) { return ticked.count(row.extension) != 0; });
    }
    void Put(const std::wstring& path, const std::wstring& name, const std::vector<std::uint8_t>& bytes,
             std::uint32_t type = kRegSz)
    {
        WriteRaw(store(), RegRoot::ClassesRoot, path, name, type, bytes);
    }
};
BRELLIN_INSTANTIATE_FOR_STORES(CliRestore);

TEST_P(CliRestore, GivesEveryFormatBackAfterAnyMixOfDialogAndCommandLine)
{
    settings = "assos_video=mkv2=my video\nassos_flash=spl=splash\n";
    struct Step {
        bool dialog;                    // else the command line
        std::vector<std::wstring> what; // ticked rows, or the command's arguments
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"dialog only", {{true, {L"avi", L"mp3", L"mkv2", L"spl", L"swf"}}}},
        {"command line only", {{false, {L"associate", L"--all"}}}},
        {"dialog, then command line", {{true, {L"avi", L"mkv2"}}, {false, {L"associate", L"--audio", L"spl"}}}},
        {"command line, then dialog", {{false, {L"associate", L"--all"}}, {true, {L"avi", L"m3u"}}}},
        {"twice over", {{false, {L"associate", L"avi"}}, {true, {L"avi"}}, {false, {L"associate", L"avi"}}}},
        {"partly given back", {{false, {L"associate", L"--all"}}, {false, {L"unassociate", L"--video"}}}},
    };
    const std::vector<std::uint8_t> withNul = {'o', 0, 'l', 0, 'd', 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Previous handlers of several kinds, another program's entries, and
        // an orphan of ours that no row names.
        Put(L".avi", L"", Utf16(L"aviFile"));
        Put(L".mp3", L"", withNul);
        Put(L".mkv2", L"", {}, kRegSz);
        Put(L".spl", L"", {1, 2, 3}, 3);
        Put(L".swf", L"Content Type", Utf16(L"application/x-shockwave-flash"));
        WriteRaw(store(), RegRoot::CurrentUser, ExplorerKeyOf(L"avi") + L"\\OpenWithList", L"a", kRegSz,
                 Utf16(L"vlc.exe"));
        const Snapshot before = TakeSnapshot(store(), SnapshotText::Exact);
        Put(L".old", L"", Utf16(L"mplayer.old"));
        Put(L".old", L"mplayer backup", Utf16(L"oldFile"));
        Put(L"mplayer.old\\shell\\open\\command", L"", Utf16(L"x"));

        for (const Step& step : c.steps) {
            if (step.dialog)
                DialogAssociate({step.what.begin(), step.what.end()});
            else
                ASSERT_EQ(Run(step.what), kExitDone) << ToUtf8(output.err);
        }
        ASSERT_EQ(Run({L"restore"}), kExitDone) << ToUtf8(output.err);

        Snapshot after = TakeSnapshot(store(), SnapshotText::Exact);
        for (const auto& [label, value] : after)
            EXPECT_FALSE(label.starts_with(L"HKCR\\MPLAYER.")) << ToUtf8(label);
        EXPECT_EQ(after[L"HKCR\\.OLD\\:"].substr(0, 2), L"1:") << "the orphan's handler is back";
        after.erase(L"HKCR\\.OLD\\:");
        after.erase(L"HKCR\\.OLD");
        // Empty keys that an association made (the extension key, the Explorer
        // keys) stay empty, as the dialog's un-association leaves them.
        std::erase_if(after, [&](const auto& e) { return e.second.empty() && !before.count(e.first); });
        std::vector<std::wstring> all;
        for (const FormatRow& row : BuildFormatRows(BuildCatalogue(texts), CMConfig()).rows)
            all.push_back(row.extension);
        all.insert(all.end(), {L"mkv2", L"spl"});
        const OwnKeys own(all);
        EXPECT_EQ(own.Outside(before), own.Outside(after)) << DescribeDifference(before, after);
        Clear(store());
    }
}

} // namespace
