// The "--Open" command lines that Explorer runs for Flash and DirectShow
// formats, and the player's command line the file is handed on with.
#include <gtest/gtest.h>

#include "app/OpenRequest.h"
#include "base/Strings.h"

using namespace brellin;

namespace {

// Backslashes are special only before a quotation mark: two before one give a single backslash and
// the mark still opens or closes quoting, while one makes the mark literal. Inside quotes a
// doubled mark gives one mark. An empty pair still yields an argument, and an unclosed quote runs
// to the end of the line.
TEST(CommandLine, SplitAsTheRuntimeSplitsIt)
{
    struct Case {
        std::wstring line;
        std::vector<std::wstring> args;
    } cases[] = {
        {L"brellin.exe", {L"brellin.exe"}},
        {L"\"C:\\A B\\brellin.exe\" --Open FlashPlayer \"C:\\My Films\\a.swf\"",
         {L"C:\\A B\\brellin.exe", L"--Open", L"FlashPlayer", L"C:\\My Films\\a.swf"}},
        {L"C:\\P\\brellin.exe  --Open\tMediaPlayer C:\\x.dsf  ",
         {L"C:\\P\\brellin.exe", L"--Open", L"MediaPlayer", L"C:\\x.dsf"}},
        {L"\"C:\\a\\\"b c", {L"C:\\a\\", L"b", L"c"}}, // the program name has no escapes
        {L"p a\\\\\"b c\"", {L"p", L"a\\b c"}},
        {L"p a\\\"b", {L"p", L"a\"b"}},
        {L"p \"a\"\"b\"", {L"p", L"a\"b"}},
        {L"p a\\\\b\\", {L"p", L"a\\\\b\\"}},
        {L"p \"\"", {L"p", L""}},
        {L"p \"unterminated x", {L"p", L"unterminated x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << ToUtf8(c.line);
}

// A request has exactly four arguments, with --Open and the player word matched in exact letter
// case. Both player words give the same result, the fourth argument unchanged.
TEST(OpenRequest, OnlyTheTwoExactForms)
{
    struct Case {
        std::vector<std::wstring> args;
        std::optional<std::wstring> file;
    } cases[] = {
        {{L"b.exe", L"--Open", L"FlashPlayer", L"C:\\a.swf"}, L"C:\\a.swf"},
        {{L"b.exe", L"--Open", L"MediaPlayer", L"C:\\a b.dsf"}, L"C:\\a b.dsf"},
        {{L"b.exe"}, std::nullopt},
        {{L"b.exe", L"--Open", L"FlashPlayer"}, std::nullopt},
        {{L"b.exe", L"--Open", L"FlashPlayer", L"a", L"b"}, std::nullopt},
        {{L"b.exe", L"--open", L"FlashPlayer", L"a"}, std::nullopt},
        {{L"b.exe", L"--Open", L"Mplayer", L"a"}, std::nullopt},
        {{L"b.exe", L"/Open", L"MediaPlayer", L"a"}, std::nullopt},
    };
    // Taking back() is valid because every case has at least the program name.
    for (const Case& c : cases)
        EXPECT_EQ(OpenRequestOf(c.args), c.file) << ToUtf8(c.args.back());
}

// With special configurations present, the extension picks the .ini file: D:\A.B.DSF gives
// DSF.ini, its letters kept. In C:\v1.0\clip the last dot belongs to a folder, so no -include is
// added. A path that can't be quoted as one argument gives no command at all.
TEST(OpenRequest, HandsTheFileOnAsAnOrdinaryAssociationWould)
{
    AssocSettings s;
    s.m_programDir = L"C:\\Player\\";
    s.m_mplayerPath = L"C:\\Player\\mplayer.exe";
    const std::wstring player = L"\"C:\\Player\\mplayer.exe\"";
    struct Case {
        const char* what;
        bool specialConfig;
        std::wstring file;
        std::optional<std::wstring> command;
    } cases[] = {
        {"plain", false, L"C:\\My Films\\a.swf", player + L" \"C:\\My Films\\a.swf\""},
        {"SpecialConfig", true, L"C:\\My Films\\a.swf",
         player + L" -include \"C:\\Player\\SpecialConfig\\swf.ini\" \"C:\\My Films\\a.swf\""},
        {"extension of the name, not of a folder", true, L"C:\\v1.0\\clip",
         player + L" \"C:\\v1.0\\clip\""},
        {"extension as written", true, L"D:\\A.B.DSF",
         player + L" -include \"C:\\Player\\SpecialConfig\\DSF.ini\" \"D:\\A.B.DSF\""},
        {"a quotation mark would end the argument", false, L"C:\\a\" -vo null \"b.swf", std::nullopt},
        {"a control character", false, L"C:\\a\nb.swf", std::nullopt},
        {"empty", false, L"", std::nullopt},
    };
    for (const Case& c : cases) {
        // The settings object is shared by the cases, so the flag is set anew for each one.
        s.m_specialConfigPresent = c.specialConfig;
        EXPECT_EQ(HandOffCommandLine(s, c.file), c.command) << c.what;
    }
}

} // namespace
