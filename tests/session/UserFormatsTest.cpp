/*
 * Runs ParseUserFormatList over a table of settings values and compares the extension and
 * description pairs it returns, order included, with the expected ones.
 */
#include <gtest/gtest.h>

#include "session/UserFormats.h"

using namespace brellin;

namespace {
// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct Case {
    const char* name;
    std::wstring value;
    std::vector<std::pair<std::wstring, std::wstring>> expected;
};

class ParseUserFormatListTest : public testing::TestWithParam<Case> {};

TEST_P(ParseUserFormatListTest, SplitsItems)
{
    // Copied into pairs because these compare with == and print on failure.
    std::vector<std::pair<std::wstring, std::wstring>> got;
    for (const auto& f : ParseUserFormatList(GetParam().value))
        got.emplace_back(f.extension, f.description);
    EXPECT_EQ(got, GetParam().expected);
}

// Items are split at commas, then each at its first equals sign, and an item without an extension
// or an equals sign is dropped: "a=b,,c=d" gives a/b and c/d, "a=b=c" gives a with "b=c".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseUserFormatListTest,
    testing::Values(
        Case{"TwoItems", L"mkv2=matroska video,xyz=test", {{L"mkv2", L"matroska video"}, {L"xyz", L"test"}}},
        Case{"EmptyItemIsSkippedAndTheRestLoads", L"a=b,,c=d", {{L"a", L"b"}, {L"c", L"d"}}},
        Case{"LeadingCommaIsSkipped", L",a=b", {{L"a", L"b"}}},
        Case{"EmptyExtensionIsSkipped", L"=x,q=y", {{L"q", L"y"}}},
        Case{"ItemWithoutEqualsIsSkipped", L"avi,q=y", {{L"q", L"y"}}},
        Case{"BlanksAreKept", L"mkv2 = x", {{L"mkv2 ", L" x"}}},
        Case{"SecondEqualsBelongsToTheDescription", L"a=b=c", {{L"a", L"b=c"}}},
        Case{"EmptyDescriptionIsAllowed", L"a=", {{L"a", L""}}},
        Case{"TrailingCommaAddsNothing", L"a=b,", {{L"a", L"b"}}},
        Case{"EmptyValue", L"", {}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace
