/*
 * Checks four string helpers against literal inputs: ASCII-only lower-casing, UTF-8 conversion in
 * both directions, a case-sensitive prefix test, and splitting into pieces of limited length.
 */
#include <gtest/gtest.h>

#include "base/Strings.h"

using namespace brellin;

TEST(Strings, LowerAsciiChangesOnlyAsciiLetters)
{
    EXPECT_EQ(LowerAscii(L"Assos_VIDEO=MKV \u00C4\u0416"), L"assos_video=mkv \u00C4\u0416");
}

TEST(Strings, Utf8RoundTripKeepsCjkAndSupplementaryCharacters)
{
    const std::wstring text = L"\u6587\u4EF6\u5173\u8054 a \U0001F600";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(L"\u6587"), "\xE6\x96\x87");
}

TEST(Strings, StartsWithIsCaseSensitive)
{
    EXPECT_TRUE(StartsWith(L"mplayer.avi", L"mplayer."));
    EXPECT_FALSE(StartsWith(L"MPlayer.avi", L"mplayer."));
    EXPECT_FALSE(StartsWith(L"", L"mplayer."));
}

TEST(Strings, PiecesAreAtMostTheLimitAndKeepSurrogatePairsWhole)
{
    // Built from two separate units, so it counts as two towards the limit whatever the width of
    // wchar_t.
    const std::wstring pair = {static_cast<wchar_t>(0xD83C), static_cast<wchar_t>(0xDFAC)}; // one character
    // With limit 4, "abc" plus the pair would be cut between its halves, so the first piece stops
    // at 3 units and the second takes the pair and "de". A lone high surrogate has no partner to
    // wait for and stays in its piece.
    struct Case {
        const char* what;
        std::wstring text;
        size_t limit;
        std::vector<size_t> sizes;
    } cases[] = {
        {"empty", L"", 4, {}},
        {"shorter than the limit", L"abc", 4, {3}},
        {"exactly twice the limit", L"abcdefgh", 4, {4, 4}},
        {"a pair across the cut", L"abc" + pair + L"de", 4, {3, 4}},
        {"a pair at the end of a piece", L"ab" + pair + L"cd", 4, {4, 2}},
        {"a high surrogate at the very end", L"abc" + pair.substr(0, 1), 4, {4}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> sizes;
        std::wstring joined;
        for (const std::wstring_view piece : PiecesOf(c.text, c.limit)) {
            sizes.push_back(piece.size());
            joined += piece;
        }
        EXPECT_EQ(sizes, c.sizes) << c.what;
        EXPECT_EQ(joined, c.text) << c.what;
    }
}
