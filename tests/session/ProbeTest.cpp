/*
 * Tests how associations are read back from a registry: whether an extension is associated, which
 * icon library its key names, which program keys have no row, and which type an open command
 * stands for. The fixture gives each test its own registry, filled through CReg, and a detection
 * record that ProbeAssociation updates. That record is carried from call to call, so the order of
 * the probes inside a test matters. The other tests check plain functions on strings and type
 * numbers.
 */
#include <gtest/gtest.h>

#include "assoc/CReg.h"
#include "assoc/MemoryRegistry.h"
#include "session/Probe.h"
#include "base/Strings.h"

using namespace brellin;

namespace {
// GoogleTest makes a new fixture object for each test, so nothing written by one test is seen by
// the next.
class ProbeTest : public testing::Test {
protected:
    // The empty value name means the key's default value. A failing ASSERT here leaves only this
    // helper, while the calling test runs on.
    void Set(const std::wstring& key, const std::wstring& text) { ASSERT_TRUE(CReg(registry).SetString(key, L"", text)); }

    MemoryRegistry registry;
    IconLibraryDetection detection;
};

TEST_F(ProbeTest, NoProgramKeyMeansNotAssociated)
{
    EXPECT_FALSE(ProbeAssociation(registry, L"avi", detection));
    EXPECT_FALSE(detection.m_iconLibraryDetected);
    // The name the record starts with stays when nothing was detected.
    EXPECT_EQ(detection.m_iconLibrary, L"micons.dll");
}

TEST_F(ProbeTest, ProgramKeyWithoutDefaultValueMeansNotAssociated)
{
    // Writing the subkey also creates mplayer.avi, but without a default value: the key's
    // existence alone is not enough.
    Set(L"mplayer.avi\\shell", L"open");
    EXPECT_FALSE(ProbeAssociation(registry, L"avi", detection));
}

TEST_F(ProbeTest, DefaultValueMeansAssociatedAndNamesTheIconLibrary)
{
    Set(L"mplayer.avi", L"AVI");
    Set(L"mplayer.avi\\DefaultIcon", L"C:\\P\\skin\\micons2.dll,13");
    EXPECT_TRUE(ProbeAssociation(registry, L"avi", detection));
    EXPECT_TRUE(detection.m_iconLibraryDetected);
    EXPECT_EQ(detection.m_iconLibrary, L"micons2.dll");
}

TEST_F(ProbeTest, OnlyTheFirstAssociatedFormatIsAskedForItsIcon)
{
    Set(L"mplayer.3gp", L"3GP");
    Set(L"mplayer.avi", L"AVI");
    Set(L"mplayer.avi\\DefaultIcon", L"C:\\P\\skin\\micons3.dll,1");
    // 3gp is associated but has no DefaultIcon. It still uses up the one icon lookup, so avi's
    // micons3.dll is not taken and the starting name stays.
    EXPECT_TRUE(ProbeAssociation(registry, L"3gp", detection));
    EXPECT_TRUE(ProbeAssociation(registry, L"avi", detection));
    EXPECT_EQ(detection.m_iconLibrary, L"micons.dll");
}

TEST_F(ProbeTest, LongDefaultValueStillCounts)
{
    // What counts is that a default value exists, not that it fits a short buffer.
    Set(L"mplayer.avi", std::wstring(300, L'x'));
    EXPECT_TRUE(ProbeAssociation(registry, L"avi", detection));
}

// Windows shows the per-user key in place of the machine-wide one; the probe
// reads it first so that the same holds where the classes are not merged.
TEST_F(ProbeTest, PerUserProgramKeyWinsOverTheMachineWideOne)
{
    Set(L"mplayer.avi", L"AVI");
    Set(L"mplayer.avi\\DefaultIcon", L"C:\\P\\micons.dll,1");
    // This creates the per-user mplayer.avi as the parent of DefaultIcon, with no default value of
    // its own.
    ASSERT_TRUE(CReg(registry, ClassRootOf(AssocScope::User)).SetString(L"mplayer.avi\\DefaultIcon", L"",
                                                                         L"C:\\P\\skin\\micons5.dll,1"));
    // The per-user key has no default: not associated, although HKCR's has one.
    EXPECT_FALSE(ProbeAssociation(registry, L"avi", detection));
    // A probe that finds no association does not use up the icon lookup; the probe below depends
    // on this.
    EXPECT_FALSE(detection.m_iconLibraryDetected);

    ASSERT_TRUE(CReg(registry, ClassRootOf(AssocScope::User)).SetString(L"mplayer.avi", L"", L"AVI"));
    EXPECT_TRUE(ProbeAssociation(registry, L"avi", detection));
    // The icon is taken from the per-user key too, not micons.dll from the machine-wide one.
    EXPECT_EQ(detection.m_iconLibrary, L"micons5.dll");

    // Per-user only.
    ASSERT_TRUE(CReg(registry, ClassRootOf(AssocScope::User)).SetString(L"mplayer.mkv", L"", L"MKV"));
    EXPECT_TRUE(ProbeAssociation(registry, L"mkv", detection));
}

TEST(IconLibraryName, CutsPathAndIndex)
{
    // The name runs from after the last backslash to before the comma; either part may be absent,
    // as the next cases show.
    EXPECT_EQ(IconLibraryNameOf(L"C:\\P\\skin\\micons2.dll,13"), L"micons2.dll");
    EXPECT_EQ(IconLibraryNameOf(L"micons4.dll,2"), L"micons4.dll");
    EXPECT_EQ(IconLibraryNameOf(L"C:\\P\\mplayer.exe"), L"mplayer.exe");
    EXPECT_EQ(IconLibraryNameOf(L""), L"");
}

TEST(RowBackground, ByType)
{
    // A COLORREF holds red in the lowest byte, then green, then blue: 200, 180, 250 is 0xFAB4C8.
    // Shifts bind tighter than |, so no brackets are needed.
    EXPECT_EQ(RowBackgroundOf(kFormatVideo), 200u | 180u << 8 | 250u << 16);
    EXPECT_EQ(RowBackgroundOf(kFormatAudio), 160u | 230u << 8 | 230u << 16);
    EXPECT_EQ(RowBackgroundOf(kFormatPlaylist), 230u | 250u << 8 | 180u << 16);
    EXPECT_EQ(RowBackgroundOf(kFormatFlash), 230u | 150u << 8 | 150u << 16);
    EXPECT_EQ(RowBackgroundOf(kFormatDirectShow), 230u | 150u << 8 | 150u << 16);
}
// Program keys left without a row: found among many other keys of the class
// root, in the registry's order, whatever the case of their names.
TEST_F(ProbeTest, ProgramKeysAreFoundAmongTheClassRootsKeys)
{
    // 429 rounds of five keys make 2145 neighbours. '-' sorts just before '.', while digits and
    // '_' sort after it, so near misses lie on both sides of the wanted run.
    for (int i = 0; i < 3000; i += 7) {
        const std::wstring n = std::to_wstring(i);
        Set(L"a" + n, L"x");
        Set(L"mplayer" + n, L"x");   // no dot: not one of ours
        Set(L"mplayer_" + n, L"x");
        Set(L"mplayer-" + n, L"x");
        Set(L"zz" + n, L"x");
    }
    Set(L"MPlayer.Fmt1", L"One");
    Set(L"MPlayer.Fmt1\\shell\\open\\command", L"\"C:\\P\\mplayer.exe\" -playlist \"%1\"");
    Set(L"mplayer.fmt2", L"Two");
    Set(L"mplayer.fmt3\\shell", L"open"); // no default value: not associated
    Set(L"mplayer.listed", L"Listed");
    Set(L"mplayer.", L"Empty extension");
    // Tells which extensions already have a row; those are left out of the result.
    const auto listed = [](const std::wstring& e) { return e == L"listed"; };
    const std::vector<ProgramKeyFormat> found = FindProgramKeys(registry, listed);
    // Five keys start with "mplayer." in some case; fmt3 drops out for its missing default value
    // and listed through the predicate, which leaves three.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].extension, L"");
    EXPECT_EQ(found[0].description, L"Empty extension");
    // The match ignores case, but the extension keeps the spelling of the key.
    EXPECT_EQ(found[1].extension, L"Fmt1");
    EXPECT_EQ(found[1].description, L"One");
    EXPECT_EQ(found[1].openCommand, L"\"C:\\P\\mplayer.exe\" -playlist \"%1\"");
    EXPECT_EQ(found[2].extension, L"fmt2");
    // A key without an open command is still reported, with an empty command.
    EXPECT_EQ(found[2].openCommand, L"");

    // The run at either end of the root, and a root without it.
    for (const int fillers : {0, 1, 2, 5}) {
        MemoryRegistry small;
        for (int i = 0; i < fillers; ++i)
            CReg(small).SetString(L"b" + std::to_wstring(i), L"", L"x");
        EXPECT_TRUE(FindProgramKeys(small, listed).empty()) << fillers;
        // With no fillers this is the first key of the root; with 1, 2 or 5 it follows that many,
        // and zz closes the root behind it.
        CReg(small).SetString(L"mplayer.q", L"", L"Q");
        CReg(small).SetString(L"zz", L"", L"x");
        ASSERT_EQ(FindProgramKeys(small, listed).size(), 1u) << fillers;
        EXPECT_EQ(FindProgramKeys(small, listed)[0].extension, L"q") << fillers;
    }
}

TEST(ProgramKeyType, ReadBackFromTheOpenCommand)
{
    // -playlist gives 2, the two --Open names give 3 and 4, and mplayerc.exe gives 4 in any folder
    // and case. An empty or foreign command gives 0, just as the plain player command does, so 0
    // does not prove that the player is registered.
    struct Case {
        const wchar_t* command;
        int typeIndex;
    } const cases[] = {
        {L"\"C:\\P\\mplayer.exe\" \"%1\"", 0},
        {L"\"C:\\P\\mplayer.exe\" -include \"C:\\P\\SpecialConfig\\pls.ini\" -playlist \"%1\"", 2},
        {L"\"C:\\P\\brellin.exe\" --Open FlashPlayer \"%1\"", 3},
        {L"\"C:\\P\\brellin.exe\" --Open MediaPlayer \"%1\"", 4},
        {L"\"C:\\P\\tools\\mplayerc.exe\" \"%1\"", 4},
        {L"\"C:\\P\\Tools\\MPlayerC.exe\" \"%1\"", 4},
        {L"", 0},
        {L"notepad.exe \"%1\"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeIndexOfCommand(c.command), c.typeIndex) << ToUtf8(c.command);
}
} // namespace
