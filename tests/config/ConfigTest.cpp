/*
 * Checks how settings text becomes key and value entries, and how those are read back. The first
 * tests feed single lines to ParseLine and look at Entries, GetValue and GetBool. The later ones
 * use the ConfigFile fixture to write exact bytes and pass them through Load. Both ways fill the
 * same ordered list, in which a key appears once.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Strings.h"
#include "config/Config.h"
#include "tests/config/ConfigFile.h"

using namespace brellin;

namespace {

struct LineCase {
    const wchar_t* line;
    const wchar_t* key; // nullptr: the line adds nothing
    const wchar_t* value;
};

// The rows together fix the rules. The first '=' splits the line, so a=b=c keeps b=c. A '#' ends
// the value, but within a key it is kept unless it is the first character after the blanks. An
// empty key or value drops the line. Brackets have no meaning of their own: [option] is dropped
// for want of an '=', while [a=b] is an entry.
const LineCase kLines[] = {
    {L"assos_video=avi,mkv", L"assos_video", L"avi,mkv"},
    {L"  Assos_Audio = MP3,OGG   # my list", L"assos_audio", L"mp3,ogg"},
    {L"a=b=c", L"a", L"b=c"},
    {L"a#b=c", L"a#b", L"c"},
    {L"#assos_video=avi", nullptr, nullptr},
    {L"   #assos_video=avi", nullptr, nullptr},
    {L"[option]", nullptr, nullptr},
    {L"=avi", nullptr, nullptr},
    {L"  =avi", nullptr, nullptr},
    {L"assos_video=   ", nullptr, nullptr},
    {L"assos_video=#avi", nullptr, nullptr},
    {L"assos_video=  # avi", nullptr, nullptr},
    {L"[a=b]", L"[a", L"b]"},
    {L"", nullptr, nullptr},
    {L"   ", nullptr, nullptr},
    {L"key\t=value", L"key\t", L"value"},           // a tab is no blank
    {L"key=\tvalue\t", L"key", L"\tvalue\t"},
    {L"key=va lue  x  ", L"key", L"va lue  x"},
    {L"KEY=\u00C4BC \u6587\u4EF6", L"key", L"\u00C4bc \u6587\u4EF6"}, // only A-Z are lowered
    {L"k=v#a=b", L"k", L"v"},
    {L"k=v\r", L"k", L"v\r"}, // a carriage return is an ordinary character here
};

} // namespace

TEST(ConfigParseLine, Cases)
{
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(ToUtf8(c.line));
        CMConfig config;
        config.ParseLine(c.line);
        if (!c.key) {
            EXPECT_TRUE(config.Entries().empty());
            continue;
        }
        ASSERT_EQ(config.Entries().size(), 1u);
        EXPECT_EQ(config.Entries()[0].key, c.key);
        EXPECT_EQ(config.Entries()[0].value, c.value);
    }
}

// "A = 3" overwrites the first entry in place, so the order stays a, b, c. The last line has an
// empty value once its comment is cut, so it is ignored and does not erase the 3.
TEST(ConfigParseLine, RepeatedKeyKeepsItsPlaceAndTakesTheLastValue)
{
    CMConfig config;
    for (const wchar_t* line : {L"[option]", L"a=1", L"b=2", L"[gui]", L"A = 3", L"c=4", L"a=#gone"})
        config.ParseLine(line);
    ASSERT_EQ(config.Entries().size(), 3u);
    EXPECT_EQ(config.Entries()[0].key, L"a");
    EXPECT_EQ(config.Entries()[0].value, L"3");
    EXPECT_EQ(config.Entries()[1].key, L"b");
    EXPECT_EQ(config.Entries()[2].key, L"c");
}

TEST(ConfigGetValue, KeyIsLowerCasedButNotTrimmed)
{
    CMConfig config;
    config.ParseLine(L"assos_video=mkv2=matroska video");
    config.ParseLine(L"key\t=tabbed");
    std::wstring out = L"untouched";
    EXPECT_TRUE(config.GetValue(L"Assos_Video", out));
    EXPECT_EQ(out, L"mkv2=matroska video");

    // Reset because the hit above overwrote it; the three misses that follow must all leave it as
    // it is.
    out = L"untouched";
    EXPECT_FALSE(config.GetValue(L"assos_video ", out));
    EXPECT_FALSE(config.GetValue(L"key", out));
    EXPECT_FALSE(config.GetValue(L"assos_audio", out));
    EXPECT_EQ(out, L"untouched");
    EXPECT_TRUE(config.GetValue(L"KEY\t", out));
}

// "yes" in any case is true, but only as the whole value. Anything else counts by its leading
// decimal number: "12abc" gives 12 and is true, "0x1" stops at the x and gives 0, and "true" has
// no digits and is false.
TEST(ConfigGetBool, Values)
{
    struct Case {
        const wchar_t* fileValue;
        bool expected;
    };
    const Case cases[] = {
        {L"yes", true},   {L"YES", true},    {L"no", false},   {L"No", false},
        {L"1", true},     {L"-1", true},     {L"12abc", true}, {L"2", true},
        {L"+7", true},    {L"\t 5", true},   {L"\v\f\r3", true},
        {L"0", false},    {L"00", false},    {L"-0", false},   {L"off", false},
        {L"true", false}, {L"0x1", false},   {L"+", false},    {L"- 1", false},
        {L"yes please", false},
        {L"99999999999999999999999", true}, // wcstol clamps, still non-zero
        {L"00000000000000000000000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.fileValue));
        CMConfig config;
        config.ParseLine(std::wstring(L"switch=") + c.fileValue);
        // Starts as the opposite of the expected answer, so a call that returns true without
        // writing out fails.
        bool out = !c.expected;
        EXPECT_TRUE(config.GetBool(L"Switch", out));
        EXPECT_EQ(out, c.expected);
    }
}

// The stored key differs from the first one asked for by its final 2, so a match on the beginning
// alone would show up. Both true and false are tried as the earlier content, because one alone
// could hide a write of that same value.
TEST(ConfigGetBool, MissingKeyLeavesOutAlone)
{
    CMConfig config;
    config.ParseLine(L"assos_rightmenu2=yes");
    bool out = true;
    EXPECT_FALSE(config.GetBool(L"assos_rightmenu", out));
    EXPECT_TRUE(out);
    out = false;
    EXPECT_FALSE(CMConfig().GetBool(L"assos_rightmenu2", out));
    EXPECT_FALSE(out);
}

TEST_F(ConfigFile, ReadsEveryLineWhateverItsEnding)
{
    Write("[Option]\r\nLanguage=2\r\n\r\n# comment=1\n\n[Tavrin]\r\n"
          "assos_video=MKV2=Matroska Video,xyz=test\n"
          "k=v\r\r\n"
          "[gui]\nlanguage = 3\r\n"
          "last=line");
    CMConfig config;
    config.Load(m_path.wstring());
    // Headers, blank lines and the comment add nothing, and the two language lines share one entry
    // although they stand under different sections. That leaves language, assos_video, k and last.
    ASSERT_EQ(config.Entries().size(), 4u);
    EXPECT_EQ(config.Entries()[0].key, L"language");
    EXPECT_EQ(Value(config, L"Language"), L"3");
    EXPECT_EQ(Value(config, L"assos_video"), L"mkv2=matroska video,xyz=test");
    EXPECT_EQ(Value(config, L"k"), L"v\r"); // only the CR right before LF ends the line
    EXPECT_EQ(Value(config, L"last"), L"line");
}

TEST_F(ConfigFile, LoadAddsToWhatIsThere)
{
    CMConfig config;
    config.ParseLine(L"a=1");
    Write("b=2\n");
    config.Load(m_path.wstring());
    EXPECT_EQ(config.Entries().size(), 2u);
}

// Load reports no error here, so callers simply keep the defaults they put into out.
TEST_F(ConfigFile, MissingFileGivesNoEntries)
{
    CMConfig config;
    config.Load((m_dir / "absent.ini").wstring());
    EXPECT_TRUE(config.Entries().empty());
    bool out = true;
    EXPECT_FALSE(config.GetBool(L"assos_rightmenu", out));
    EXPECT_TRUE(out);
}

TEST_F(ConfigFile, DirectoryInsteadOfFileGivesNoEntries)
{
    // Works because SetUp leaves the name pz.ini unused.
    std::filesystem::create_directories(m_path);
    CMConfig config;
    config.Load(m_path.wstring());
    EXPECT_TRUE(config.Entries().empty());
}

TEST_F(ConfigFile, ByteOrderMarkBecomesPartOfTheFirstKey)
{
    // The literal is split after \xBF because a hex escape takes in every hex digit that follows,
    // and the "a" of assos_video is one.
    Write("\xEF\xBB\xBF" "assos_video=avi\nassos_audio=mp3\n");
    CMConfig config;
    config.Load(m_path.wstring());
    // The first line still counts as an entry, only under a key that starts with the mark; the
    // second line is unaffected.
    ASSERT_EQ(config.Entries().size(), 2u);
    EXPECT_EQ(Value(config, L"assos_video"), std::nullopt);
    EXPECT_EQ(Value(config, L"assos_audio"), L"mp3");
}
