// Associating and then un-associating leaves everything outside the program
// key exactly as it was, from several starting states and for every kind of row.
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"

using namespace brellin;
using namespace brellin::test;

namespace {

class RoundTrip : public EngineTest {
protected:
    // Other formats and other programs' entries around the one under test.
    void Neighbours()
    {
        PutTexts(store(), RegRoot::ClassesRoot, L"",
                 {{L".mkv", L"", L"mkvFile"}, {L".mkv", L"mplayer backup", L"oldHandler"},
                  {L"mkvFile\\shell\\open\\command", L"", L"other.exe \"%1\""},
                  {L".x", L"Content Type", L"video/x-test"}, {L".x\\OpenWithList\\other.exe", L"", L""}},
                 Terminator::Counted);
        WriteRaw(store(), RegRoot::CurrentUser, kExplorer + L"x\\OpenWithProgids", L"otherApp.x", kRegNone, {});
        PutTexts(store(), RegRoot::CurrentUser, L"",
                 {{kExplorer + L"x\\OpenWithList", L"a", L"other.exe"},
                  {L"Control Panel\\Desktop\\WindowMetrics", L"Shell Icon Size", L"32"}});
    }

    // Snapshot labels are in upper case, so the prefix must be too. It drops the program key
    // itself with all its subkeys and values. The snapshot is taken by value, so the caller's copy
    // keeps those entries.
    static Snapshot WithoutProgramKey(Snapshot s)
    {
        std::erase_if(s, [](const auto& entry) { return entry.first.starts_with(L"HKCR\\MPLAYER.X"); });
        return s;
    }
};
BRELLIN_INSTANTIATE_FOR_STORES(RoundTrip);

TEST_P(RoundTrip, EverythingOutsideTheProgramKeyIsAsBefore)
{
    const std::wstring longHandler(200, L'z');
    // The snapshot label of the unnamed value of .x: the key's path, a backslash, a colon, then
    // the value's name, which is empty here.
    const std::wstring defaultValue = L"HKCR\\.X\\:";
    struct State {
        const char* what;
        std::function<void(RoundTrip&)> setUp;
        std::vector<std::wstring> goneAfterwards; // snapshot entries that un-association removes
        bool foreignVerb = false;
    } states[] = {
        {"previous default", [](RoundTrip& t) { t.Put(L".x", L"", L"xFile"); }, {}},
        {"no default", [](RoundTrip&) {}, {}},
        {"empty default", [](RoundTrip& t) { t.Put(L".x", L"", L""); }, {}},
        {"200-character default", [&](RoundTrip& t) { t.Put(L".x", L"", longHandler); }, {}},
        // It named our program key, which un-association removes.
        {"already ours", [](RoundTrip& t) { t.Put(L".x", L"", L"mplayer.x"); }, {defaultValue}},
        {"program key with another program's verb",
         [](RoundTrip& t) {
             t.Put(L".x", L"", L"xFile");
             t.Put(L"mplayer.x\\shell\\edit", L"", L"Edit");
             t.Put(L"mplayer.x\\shell\\edit\\command", L"", L"editor.exe \"%1\"");
         },
         {},
         true},
    };
    struct Kind {
        const char* what;
        std::function<void(RoundTrip&, bool)> apply;
    } kinds[] = {
        {"video", [](RoundTrip& t, bool on) { t.Media(L"x", on); }},
        {"playlist", [](RoundTrip& t, bool on) { t.Media(L"x", on, true); }},
        {"flash", [](RoundTrip& t, bool on) { t.Special(L"x", on, true); }},
        {"directshow", [](RoundTrip& t, bool on) { t.Special(L"x", on, false); }},
    };
    settings.m_rightMenuPlay = 1;
    for (const State& state : states) {
        for (const Kind& kind : kinds) {
            const std::string what = std::string(state.what) + ", " + kind.what;
            // GoogleTest runs SetUp once per test, but this body needs a new store for each of its
            // 6 x 4 = 24 combinations; otherwise entries of one would leak into the next.
            TearDown();
            SetUp();
            Neighbours();
            state.setUp(*this);
            // Taken after the neighbours and the state are in place but before associating, so it
            // holds exactly what must come back.
            Snapshot expected = TakeSnapshot(store());
            for (const auto& entry : state.goneAfterwards)
                expected.erase(entry);

            kind.apply(*this, true);
            // Proves that associating took effect; without it, an engine that wrote nothing would
            // pass the comparison below.
            ASSERT_EQ(Get(L".x"), L"mplayer.x") << what;
            kind.apply(*this, false);

            const Snapshot after = TakeSnapshot(store());
            EXPECT_EQ(WithoutProgramKey(expected), WithoutProgramKey(after))
                << what << "\n" << DescribeDifference(WithoutProgramKey(expected), WithoutProgramKey(after));
            // The comparison above leaves out the program key, so it is checked here. With another
            // program's verb inside, the key must survive with that verb, while the open and play
            // verbs and the icon go; otherwise the whole key must go.
            if (state.foreignVerb) {
                EXPECT_EQ(Get(L"mplayer.x\\shell\\edit\\command"), L"editor.exe \"%1\"") << what;
                EXPECT_FALSE(HasKey(L"mplayer.x\\shell\\open")) << what;
                EXPECT_FALSE(HasKey(L"mplayer.x\\shell\\play")) << what;
                EXPECT_FALSE(HasKey(L"mplayer.x\\DefaultIcon")) << what;
            } else {
                EXPECT_FALSE(HasKey(L"mplayer.x")) << what;
            }
        }
    }
}

// The extension's own keys that did not exist before go again; only the
// folders of Explorer's settings above them, which every Windows has, stay.
TEST_P(RoundTrip, AnExtensionUnknownBeforeLeavesNoKeyOfItsOwn)
{
    Media(L"x", true);
    Media(L"x", false);
    const Snapshot after = TakeSnapshot(store());
    const std::wstring fileExts = L"HKCU\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\EXPLORER\\FILEEXTS";
    Snapshot expected = {{L"HKCR", L""}, {L"HKCU", L""}, {L"HKLM", L""}};
    // Cuts one path component per pass and stops before HKCU, which is listed already. That adds
    // six keys, from FILEEXTS up to SOFTWARE, each with the empty text that a key has in a
    // snapshot.
    for (std::wstring path = fileExts; path != L"HKCU"; path = path.substr(0, path.rfind(L'\\')))
        expected[path] = L"";
    EXPECT_EQ(expected, after) << DescribeDifference(expected, after);
}

} // namespace
