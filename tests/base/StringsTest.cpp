/*
 * Pins down the string helpers: lowercasing limited to ASCII, UTF-8 conversion and the prefix
 * test.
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
    // The last character takes a surrogate pair where wchar_t has 16 bits, and four bytes in
    // UTF-8.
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
