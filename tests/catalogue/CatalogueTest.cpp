/*
 * Checks the built-in format table that BuildCatalogue joins from fixed prefixes and loaded texts.
 * An echoing source shows which text id went into each description and in what order the ids were
 * asked for; table sources supply the real texts, or leave some or all of them out. The columns of
 * FormatTable run in parallel and are checked by row number, so inserting or moving a row changes
 * the numbers used in several tests.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <vector>

#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"

using namespace brellin;

namespace {

// Every id answers "#<id>", so a description shows which id it was built from.
class IdEchoSource final : public TextSource {
public:
    std::wstring Load(unsigned id) const override
    {
        m_asked.push_back(id);
        return L"#" + std::to_wstring(id);
    }
    // Load is const, so the log of requested ids has to be mutable. It keeps order and repeats,
    // which the tests on loading rely on.
    mutable std::vector<unsigned> m_asked;
};

// The type is the id of the type's text and not a FormatType; the test turns it into the echoed
// text before comparing.
struct ExpectedRow {
    const wchar_t* extension;
    const wchar_t* description;
    unsigned type;
    const wchar_t* iconCode;
};

constexpr unsigned V = kTypeVideo, A = kTypeAudio, P = kTypePlaylist, F = kTypeFlash;

// A row's position is its row number: video is 0 to 31, audio 32 to 47, playlists 48 to 50 and swf
// 51. In the descriptions the part before # is the fixed prefix, including its blank where it has
// one.
const ExpectedRow kExpected[] = {
    {L"3gp", L"3GP #35067", V, L"13"},          {L"3gp2", L"3GP #35067", V, L"13"},
    {L"asf", L"Advanced Streaming #35063", V, L"16"}, {L"avi", L"AVI #35072", V, L"1"},
    {L"avs", L"#35351", V, L"35"},             {L"dat", L"VCD #35071", V, L"5"},
    {L"divx", L"DIVX #35063", V, L"35"},       {L"evo", L"EVOB #35071", V, L"35"},
    {L"flv", L"Flash #35063", V, L"2"},        {L"m1v", L"MPEG-1 #35071", V, L"7"},
    {L"m2v", L"MPEG-2 #35071", V, L"7"},       {L"m4b", L"MPEG-4 #35071", V, L"6"},
    {L"m4p", L"MPEG-4 #35071", V, L"6"},       {L"m4v", L"MPEG-4 #35071", V, L"6"},
    {L"mkv", L"Matroska #35063", V, L"3"},     {L"mov", L"QuickTime #35071", V, L"12"},
    {L"mp4", L"MPEG-4 #35071", V, L"6"},       {L"mpeg", L"MPEG #35071", V, L"7"},
    {L"mpg", L"MPEG #35071", V, L"8"},         {L"ogm", L"Ogg #35063", V, L"4"},
    {L"pmp", L"PMP #35071", V, L"38"},         {L"pss", L"MPEG-1 #35071", V, L"7"},
    {L"pva", L"MPEG-1 #35071", V, L"7"},       {L"tpr", L"MPEG-1 #35071", V, L"7"},
    {L"qt", L"QuickTime #35071", V, L"12"},    {L"rm", L"RealMedia #35063", V, L"14"},
    {L"rmvb", L"RealMedia VBR #35063", V, L"15"}, {L"tp", L"MPEG-2 #35071", V, L"10"},
    {L"ts", L"MPEG-2 #35071", V, L"9"},        {L"vob", L"DVD #35071", V, L"11"},
    {L"vp6", L"VP6/VP7 #35063", V, L"35"},     {L"wmv", L"Windows Media #35063", V, L"17"},
    {L"aac", L"Advanced Audio Coding #35064", A, L"18"}, {L"ac3", L"Dolby AC3 #35064", A, L"19"},
    {L"aiff", L"AIFF Mac#35064", A, L"36"},    {L"amr", L"AMR #35068", A, L"20"},
    {L"dts", L"DTS DVD#35064", A, L"21"},      {L"flac", L"FLAC #35069", A, L"22"},
    {L"m4a", L"MPEG-4 #35064", A, L"23"},      {L"mp2", L"MPEG #35064", A, L"36"},
    {L"mp3", L"MPEG Layer-3 #35064", A, L"24"}, {L"mpa", L"MPEG #35064", A, L"25"},
    {L"mpc", L"MusePack #35064", A, L"26"},    {L"mka", L"Matroska #35064", A, L"27"},
    {L"ogg", L"Ogg #35064", A, L"28"},         {L"ra", L"RealMedia #35064", A, L"29"},
    {L"wav", L"WAVE #35064", A, L"30"},        {L"wma", L"Windows Media #35064", A, L"31"},
    {L"m3u", L"M3U #35070", P, L"32"},         {L"m3u8", L"M3U8 #35070", P, L"33"},
    {L"pls", L"PLS #35070", P, L"34"},         {L"swf", L"Flash #35073", F, L"0"},
};

// Must build the same text as IdEchoSource::Load, since the Types column is compared with it.
std::wstring Echo(unsigned id)
{
    return L"#" + std::to_wstring(id);
}

} // namespace

TEST(Catalogue, RowsInOrderWithPrefixTextTypeAndIcon)
{
    const Catalogue c = BuildCatalogue(IdEchoSource());
    const FormatTable& f = c.m_formats;
    // The sizes are asserted first, because the loop indexes each of these columns up to row 51.
    ASSERT_EQ(f.size(), 52);
    ASSERT_EQ(f.Descriptions.size(), 52u);
    ASSERT_EQ(f.Types.size(), 52u);
    ASSERT_EQ(f.IconCodes.size(), 52u);
    for (int i = 0; i < 52; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.Extensions[i], kExpected[i].extension);
        EXPECT_EQ(f.Descriptions[i], kExpected[i].description);
        EXPECT_EQ(f.Types[i], Echo(kExpected[i].type));
        EXPECT_EQ(f.IconCodes[i], kExpected[i].iconCode);
    }
}

TEST(Catalogue, GroupBoundaries)
{
    const Catalogue c = BuildCatalogue(BuiltinTextSource());
    // The ends are exclusive: 32 video rows end with wmv at 31 and aac starts at 32; 16 audio rows
    // bring the next end to 48, and four more make 52.
    EXPECT_EQ(c.m_videoEnd, 32);
    EXPECT_EQ(c.m_audioEnd, 48);
    EXPECT_EQ(c.m_builtinCount, 52);
    EXPECT_EQ(c.m_formats.Extensions[c.m_videoEnd - 1], L"wmv");
    EXPECT_EQ(c.m_formats.Extensions[c.m_videoEnd], L"aac");
    EXPECT_EQ(c.m_formats.Extensions[c.m_audioEnd], L"m3u");
    EXPECT_EQ(c.m_formats.Extensions[c.m_builtinCount - 1], L"swf");
}

TEST(Catalogue, ExtensionsAreDistinctShortAndLowerCase)
{
    const Catalogue c = BuildCatalogue(BuiltinTextSource());
    std::set<std::wstring> seen;
    for (const std::wstring& ext : c.m_formats.Extensions) {
        SCOPED_TRACE(std::string(ext.begin(), ext.end()));
        // The insertion reports false for an extension already seen, so a duplicate fails at its
        // own row and not just in the final count.
        EXPECT_TRUE(seen.insert(ext).second);
        EXPECT_GE(ext.size(), 2u);
        EXPECT_LE(ext.size(), 4u);
        for (wchar_t ch : ext)
            EXPECT_TRUE((ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9'));
    }
    EXPECT_EQ(seen.size(), 52u);
}

TEST(Catalogue, BuiltinDescriptionsJoinPrefixAndTextAsWritten)
{
    const FormatTable f = BuildCatalogue(BuiltinTextSource()).m_formats;
    EXPECT_EQ(f.Descriptions[0], L"3GP 移动视频文件");
    // The join adds no separator, so a blank shows up just where the prefix ends in one.
    EXPECT_EQ(f.Descriptions[34], L"AIFF Mac音频文件"); // no blank after "Mac"
    EXPECT_EQ(f.Descriptions[36], L"DTS DVD音频文件");
    // This row has no prefix; the loaded text is the whole description.
    EXPECT_EQ(f.Descriptions[4], L"AviSynth 脚本");
    EXPECT_EQ(f.Descriptions[51], L"Flash 动画文件");
}

TEST(Catalogue, FlvIsVideoAndSwfIsFlashThoughBothSayFlash)
{
    // The prefix Flash appears in both descriptions, so the type can't be told from the
    // description and has to come from the row itself.
    const Catalogue c = BuildCatalogue(BuiltinTextSource());
    const FormatTable& f = c.m_formats;
    EXPECT_EQ(f.Extensions[8], L"flv");
    EXPECT_EQ(f.Descriptions[8], L"Flash 视频文件");
    EXPECT_EQ(f.Types[8], c.m_texts.m_typeVideo);
    EXPECT_EQ(f.Extensions[51], L"swf");
    EXPECT_EQ(f.Types[51], c.m_texts.m_typeFlash);
    EXPECT_EQ(f.Types[51], L"Flash动画");
}

TEST(Catalogue, MissingTextLeavesThePrefixAlone)
{
    TableTextSource source = BuiltinTextSource();
    // Rows 0 and 1 share the mobile video text and keep their prefix with its trailing blank. Row
    // 4 has no prefix, so its description becomes empty, while row 2 uses another text and stays
    // as it was.
    source.Set(kCategoryMobileVideo, L"");
    source.Set(kCategoryAviSynth, L"");
    const FormatTable f = BuildCatalogue(source).m_formats;
    ASSERT_EQ(f.size(), 52);
    EXPECT_EQ(f.Descriptions[0], L"3GP ");
    EXPECT_EQ(f.Descriptions[1], L"3GP ");
    EXPECT_EQ(f.Descriptions[4], L"");
    EXPECT_EQ(f.Descriptions[2], L"Advanced Streaming 视频文件");
}

TEST(Catalogue, EmptySourceStillGivesAllRows)
{
    // With no texts at all the row count and the five type names remain; the names are merely
    // empty strings.
    const Catalogue c = BuildCatalogue(TableTextSource());
    EXPECT_EQ(c.m_builtinCount, 52);
    EXPECT_EQ(c.m_formats.Descriptions[34], L"AIFF Mac");
    EXPECT_EQ(c.m_formats.Types[0], L"");
    EXPECT_EQ(c.m_typeNames.size(), 5u);
}

TEST(Catalogue, TypeNamesInChoiceOrder)
{
    const Catalogue c = BuildCatalogue(BuiltinTextSource());
    // The order is part of the contract: a FormatType value is used as an index into this list, so
    // reordering the names would show rows under the wrong type.
    const std::vector<std::wstring> expected = {L"视频文件", L"音频文件", L"播放列表", L"Flash动画",
                                                L"DirectShow媒体文件"};
    EXPECT_EQ(c.m_typeNames, expected);
    EXPECT_EQ(c.m_texts.m_textTitle, L"文件关联");
    // The caption is put together around the program name, so both halves have to read correctly
    // with it in between.
    EXPECT_EQ(c.m_texts.m_textUse + L" mplayer " + c.m_texts.m_textOpen, L"使用 mplayer 打开");
}

TEST(Catalogue, TextsLoadedInPageOrderThenOnePerRow)
{
    IdEchoSource source;
    BuildCatalogue(source);
    // These 23 ids are loaded once each before the rows. The 52 row texts follow, one request per
    // row even where rows share an id, which makes 75 requests.
    const std::vector<unsigned> pageTexts = {35007, 35077, 35061, 35074, 35076, 35078, 35079, 35075, 35062,
                                             35065, 35066, 35063, 35064, 35080, 35081, 35082, 35083,
                                             35120, 35121, 35122, 35123, 35124, 35125};
    // Asserted before the iterator below is formed, since stepping 23 places into a shorter log
    // would be out of range.
    ASSERT_EQ(source.m_asked.size(), pageTexts.size() + 52);
    const auto rows = source.m_asked.begin() + static_cast<std::ptrdiff_t>(pageTexts.size());
    EXPECT_EQ(std::vector<unsigned>(source.m_asked.begin(), rows), pageTexts);
    EXPECT_EQ(rows[0], 35067u); // row 0
    EXPECT_EQ(rows[4], 35351u);
    EXPECT_EQ(source.m_asked.back(), 35073u); // row 51
}

// The built-in table holds exactly the ids the page asks for, each non-empty.
TEST(BuiltinTexts, CoverEveryIdThePageLoads)
{
    IdEchoSource source;
    BuildCatalogue(source);
    PageTexts report;
    // The report texts are loaded by a separate call, so it has to go through the same source for
    // their ids to be counted.
    LoadReportTexts(source, report);
    const std::set<unsigned> asked(source.m_asked.begin(), source.m_asked.end());
    std::set<unsigned> table;
    for (const BuiltinText& t : BuiltinTextTable()) {
        EXPECT_TRUE(table.insert(t.id).second) << t.id;
        EXPECT_NE(std::wstring(t.text), L"") << t.id;
    }
    // Comparing the sets works in both directions: an id that is loaded but has no built-in text
    // fails, and so does a text that nothing loads.
    EXPECT_EQ(table, asked);
    EXPECT_EQ(table.size(), 37u);
}

TEST(Catalogue, EveryRowCarriesItsTypeWhateverTheTexts)
{
    // The second pass has empty texts, where the type names can't be told apart, so the
    // FormatTypes column must be filled without looking at them.
    for (const bool withTexts : {true, false}) {
        const Catalogue c = BuildCatalogue(withTexts ? BuiltinTextSource() : TableTextSource());
        const FormatTable& f = c.m_formats;
        ASSERT_EQ(f.FormatTypes.size(), 52u);
        for (int i = 0; i < f.size(); ++i) {
            const auto at = static_cast<size_t>(i);
            // Playlists and swf both lie beyond the end of the audio rows, so the extension
            // decides between them.
            const FormatType expected = i < c.m_videoEnd   ? kFormatVideo
                                        : i < c.m_audioEnd ? kFormatAudio
                                        : f.Extensions[at] == L"swf" ? kFormatFlash
                                                                     : kFormatPlaylist;
            EXPECT_EQ(f.FormatTypes[at], expected) << i;
            EXPECT_EQ(f.Types[at], c.m_typeNames[static_cast<size_t>(f.FormatTypes[at])]) << i;
        }
    }
}

TEST(FormatType, ACellTextNamesOneTypeAndEachTypeOneKind)
{
    const PageTexts texts = BuildCatalogue(BuiltinTextSource()).m_texts;
    const struct {
        FormatType type;
        FormatKind kind;
    } cases[] = {
        {kFormatVideo, FormatKind::Media},           {kFormatAudio, FormatKind::Media},
        {kFormatPlaylist, FormatKind::Playlist},     {kFormatFlash, FormatKind::Flash},
        {kFormatDirectShow, FormatKind::DirectShow}, {kFormatOther, FormatKind::Media},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOf(c.type), c.kind) << c.type;
        // The type without a name of its own is left out of the round trip and checked separately
        // below.
        if (c.type != kFormatOther) {
            EXPECT_EQ(FormatTypeOfName(NameOfFormatType(c.type, texts), texts), c.type) << c.type;
        }
    }
    EXPECT_EQ(NameOfFormatType(kFormatOther, texts), L"");
    EXPECT_EQ(FormatTypeOfName(L"", texts), kFormatOther);
    // A text that is not one of the page's type names falls back to kFormatOther, which registers
    // as ordinary media.
    EXPECT_EQ(FormatTypeOfName(L"Video File", texts), kFormatOther);
    // A name two types share counts as the type that registers differently.
    PageTexts shared = texts;
    // Video and Flash now have the same name. Video is the ordinary media kind, so the lookup has
    // to answer Flash.
    shared.m_typeVideo = shared.m_typeFlash;
    EXPECT_EQ(FormatTypeOfName(shared.m_typeFlash, shared), kFormatFlash);
}
