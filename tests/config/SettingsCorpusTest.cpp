// The settings reader over real-looking and hostile files: every file keeps
// the reader's invariants (SettingsInvariants.h), and the files that are there
// for one trap give what that trap should give.
#include <gtest/gtest.h>

#include <optional>

#include "SettingsCorpus.h"
#include "SettingsInvariants.h"
#include "base/Platform.h"
#include "base/Strings.h"

using namespace brellin;
using namespace brellin::test;
using namespace std::string_literals;

namespace {

// The key is a wstring rather than a pointer so that it can contain NUL characters, as some of the
// samples' keys do.
std::optional<std::wstring> Value(const CMConfig& config, const std::wstring& key)
{
    std::wstring v;
    return config.GetValue(key, v) ? std::optional(v) : std::nullopt;
}

// The reference points into the caller's vector, which must outlive it. An unknown name throws, so
// a misspelt one fails the test instead of passing for an empty file.
const SettingsSample& Sample(const std::vector<SettingsSample>& samples, const std::string& name)
{
    for (const SettingsSample& s : samples)
        if (s.name == name)
            return s;
    throw std::runtime_error("no sample " + name);
}

// Goes through LoadBytes, so the corpus needs no files on disk.
CMConfig Loaded(const SettingsSample& sample)
{
    CMConfig config;
    config.LoadBytes(sample.bytes);
    return config;
}

TEST(SettingsCorpus, EveryFileKeepsTheInvariants)
{
    const std::vector<SettingsSample> samples = SettingsSamples();
    size_t bytes = 0, entries = 0;
    for (const SettingsSample& sample : samples) {
        SCOPED_TRACE(sample.name);
        const CMConfig config = Loaded(sample);
        // ADD_FAILURE does not end the test, so one run lists every problem of every sample, each
        // under the file name traced above.
        for (const std::string& problem : SettingsProblems(sample.bytes, config))
            ADD_FAILURE() << problem;
        bytes += sample.bytes.size();
        entries += config.Entries().size();
    }
    std::printf("settings corpus: %zu files, %zu bytes, %zu entries\n", samples.size(), bytes, entries);
}

TEST(SettingsCorpus, EachTrapGivesWhatItShould)
{
    const std::vector<SettingsSample> samples = SettingsSamples();
    auto load = [&](const char* name) { return Loaded(Sample(samples, name)); };

    const CMConfig shipped = load("shipped.ini");
    EXPECT_EQ(Value(shipped, L"language"), L"0");
    EXPECT_EQ(Value(shipped, L"ao"), L"dsound");
    // The expected text goes through DecodeAnsi because the result depends on the machine's ANSI
    // code page: the four bytes are two characters in GBK but four in a single-byte page.
    // LowerAscii then repeats the lowering that the reader applies to values.
    EXPECT_EQ(Value(shipped, L"assos_video"), L"mkv2=matroska video,xyz=" + LowerAscii(DecodeAnsi("\xCA\xD3\xC6\xB5")));
    // The line reads "assos_playlist==x,q=y": the first '=' splits it and the second belongs to
    // the value.
    EXPECT_EQ(Value(shipped, L"assos_playlist"), L"=x,q=y");

    EXPECT_EQ(Value(load("utf8-bom.ini"), L"assos_video"), std::nullopt);
    EXPECT_EQ(Value(load("utf8-bom.ini"), L"assos_audio"), L"mp3");
    // A UTF-16 file is not understood: its NUL bytes become part of every key.
    const CMConfig utf16 = load("utf16.ini");
    EXPECT_EQ(Value(utf16, L"assos_video"), std::nullopt);
    EXPECT_EQ(Value(utf16, L"assos_rightmenu"), std::nullopt);
    EXPECT_FALSE(utf16.Entries().empty());

    EXPECT_EQ(Value(load("no-final-newline.ini"), L"assos_video"), L"mkv2=x");
    // No LF follows this CR, so it stays in the value.
    EXPECT_EQ(Value(load("final-cr.ini"), L"b"), L"2\r");
    // A lone CR ends no line, which makes the whole file a single entry.
    EXPECT_EQ(Value(load("only-cr.ini"), L"a"), L"1\rb=2\rc=3");

    const CMConfig nul = load("nul-bytes.ini");
    // The s suffix matters in the expected strings too; without it L"a\0b" would be just "a".
    EXPECT_EQ(Value(nul, L"a\0b"s), L"c\0d"s);
    EXPECT_EQ(Value(nul, L"\0"s), L"x");
    EXPECT_EQ(Value(nul, L"k"), L"\0"s);
    EXPECT_EQ(Value(nul, L"assos_video"), L"avi\0,mkv"s);

    EXPECT_TRUE(load("only-comments.ini").Entries().empty());
    // Only spaces are trimmed, so the line "\t=\t" has a key and a value of one tab each.
    EXPECT_EQ(Value(load("blanks.ini"), L"\t"), L"\t");
    EXPECT_EQ(Value(load("sections.ini"), L"language"), L"2");
    EXPECT_EQ(Value(load("all-bytes.ini"), L"after"), L"all");

    const CMConfig duplicates = load("duplicate-keys.ini");
    ASSERT_EQ(duplicates.Entries().size(), 1u);
    // Lines are numbered from 0, so the last of 100000 leaves v99999.
    EXPECT_EQ(Value(duplicates, L"assos_video"), L"v" + std::to_wstring(kDuplicateKeyLines - 1));

    const CMConfig many = load("many-keys.ini");
    ASSERT_EQ(many.Entries().size(), static_cast<size_t>(kDistinctKeys));
    // The second pass over every third key replaces values in place, so key3 is still the fourth
    // entry though its value is now "w". Key 4 is not a multiple of three and keeps its first
    // value.
    EXPECT_EQ(many.Entries()[3].key, L"key3");
    EXPECT_EQ(many.Entries()[3].value, L"w");
    EXPECT_EQ(Value(many, L"KEY4"), L"v4");

    const CMConfig longLine = load("long-line.ini");
    ASSERT_EQ(longLine.Entries().size(), 2u);
    // The line is plain ASCII, one character per byte: 10485760 bytes less the 12 of
    // "assos_video=" leave 10485748.
    EXPECT_EQ(longLine.Entries()[0].value.size(), kLongLineBytes - std::string("assos_video=").size());
    EXPECT_EQ(Value(longLine, L"last"), L"one");
}

// The model of the invariant checker is a second reading; it must itself
// agree with the reader's documented examples, or it proves nothing.
TEST(SettingsModel, ReadsTheReadersExamples)
{
    const std::vector<SettingEntry> model = ModelSettings(
        "assos_video=avi,mkv\n  Assos_Audio = MP3,OGG   # my list\na=b=c\na#b=c\n#assos_video=avi\n[option]\n=avi\n"
        "x=   \ny=#avi\n[a=b]\nassos_video=again\n");
    // In order of first appearance: the last line changes the first entry rather than adding a
    // sixth, and x and y are absent because their values are empty.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"assos_video", L"again"}, {L"assos_audio", L"mp3,ogg"}, {L"a", L"b=c"}, {L"a#b", L"c"}, {L"[a", L"b]"}};
    ASSERT_EQ(model.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(model[i].key, expected[i].first) << i;
        EXPECT_EQ(model[i].value, expected[i].second) << i;
    }
}

// Shows that the checker can fail at all; one that never reported anything would let the corpus
// test pass for any reader.
TEST(SettingsInvariants, ReportBrokenEntries)
{
    CMConfig config;
    config.ParseLine(L"a=1");
    // The same object against bytes that say something else.
    EXPECT_FALSE(SettingsProblems("a=2\n", config).empty());
    // Empty bytes should give no entries, so the a=1 in the object is one too many.
    EXPECT_FALSE(SettingsProblems("", config).empty());
    // Case, blanks and a comment differ here, but the entry read from these bytes is the same, so
    // nothing may be reported.
    EXPECT_TRUE(SettingsProblems("A = 1 # one\n", config).empty());
}

} // namespace
