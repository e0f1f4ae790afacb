// ASSOCIATE: the words read into brellinc's selection, and every value that
// brellinc would refuse (or take for an option) refused before the install.
#include <gtest/gtest.h>

#include "base/Strings.h"
#include "cli/CliTexts.h"
#include "packaging/msi/AssociateProperty.h"

namespace brellin {
namespace {

using Words = std::vector<std::wstring>;

AssociateRequest Read(const std::wstring& value, const std::string* settings = nullptr)
{
    return ReadAssociateProperty(value, settings, CliBuiltinTextSource());
}

TEST(AssociateProperty, ReadsTheGroupsAndExtensionsIntoBrellincsSelection)
{
    struct Case {
        const wchar_t* value;
        Words arguments;
    };
    const Case cases[] = {
        {L"all", {L"--all"}},
        {L"Video", {L"--video"}},
        {L"audio;playlist", {L"--audio", L"--playlist"}},
        {L" video, mp3 ,.FLAC ", {L"--video", L"mp3", L".FLAC"}},
        {L"swf\tavi", {L"swf", L"avi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.value));
        const AssociateRequest r = Read(c.value);
        EXPECT_EQ(r.error, L"");
        EXPECT_FALSE(r.none);
        EXPECT_EQ(r.arguments, c.arguments);
    }
    const AssociateRequest none = Read(L"NONE");
    EXPECT_TRUE(none.none);
    EXPECT_EQ(none.error, L"");
}

TEST(AssociateProperty, RefusesWhatBrellincWouldRefuseOrTakeForAnOption)
{
    struct Case {
        const wchar_t* value;
        const wchar_t* named; // what the reason names
    };
    const Case cases[] = {
        {L"nosuchformat", L"nosuchformat"}, // neither built in nor in pz.ini
        {L"video a*b", L"a*b"},             // cannot be registered
        {L"--user", L"--user"},             // an option: another scope
        {L"-all", L"-all"},
        {L"none video", L"none"},
        {L"", L""},                         // nothing selected
        {L" ,; ", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.value));
        const AssociateRequest r = Read(c.value);
        EXPECT_NE(r.error, L"");
        EXPECT_NE(r.error.find(c.named), std::wstring::npos) << ToUtf8(r.error);
        EXPECT_EQ(r.error.find(L'\n'), std::wstring::npos) << "brellinc's usage follows its message";
    }
}

// A user format of the distribution's pz.ini is a format as brellinc sees it.
TEST(AssociateProperty, TakesTheUserFormatsOfTheDistributionsSettings)
{
    const std::string settings = "assos_video=xyz=test video\n";
    EXPECT_EQ(Read(L"xyz", &settings).error, L"");
    EXPECT_NE(Read(L"xyz").error, L"");
}

} // namespace
} // namespace brellin
