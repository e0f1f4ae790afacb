// The hover text of a format: what Explorer opens it with, and the user's
// choice in Windows when it names another program.
#include <gtest/gtest.h>

#include "assoc/MemoryRegistry.h"
#include "base/Strings.h"
#include "page/HoverText.h"

using namespace brellin;

namespace {

TEST(HoverText, TellsTheProgramAndWhetherTheUsersChoiceWins)
{
    PageTexts t;
    t.m_textOpensWith = L"Explorer opens .%1 files with %2 (%3)";
    t.m_textOpensWithNothing = L"Explorer has no program for .%1 files";
    t.m_textUserChoiceWins = L"Your choice in Windows wins: %1";
    struct Case {
        const char* what;
        HoverFacts facts;
        std::wstring text;
    } cases[] = {
        {"ours", {L"avi", L"MPlayer", L"mplayer.avi", L""}, L"Explorer opens .avi files with MPlayer (mplayer.avi)"},
        {"another program", {L"avi", L"Films", L"films.avi", L""}, L"Explorer opens .avi files with Films (films.avi)"},
        {"nothing", {L"xyz", L"", L"", L""}, L"Explorer has no program for .xyz files"},
        {"the user chose another program",
         {L"avi", L"Films", L"films.avi", L"films.avi"},
         L"Explorer opens .avi files with Films (films.avi)\r\nYour choice in Windows wins: films.avi"},
        {"the user chose ours, in any case", {L"avi", L"MPlayer", L"mplayer.avi", L"MPlayer.AVI"},
         L"Explorer opens .avi files with MPlayer (mplayer.avi)"},
        {"a placeholder in a name is not filled in again", {L"a%2", L"P%3", L"x", L""},
         L"Explorer opens .a%2 files with P%3 (x)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HoverTextOf(t, c.facts), c.text) << c.what;
}

TEST(HoverText, ReadsTheUsersChoiceAndTheExtensionsProgId)
{
    MemoryRegistry store;
    auto put = [&](RegRoot root, const std::wstring& path, const std::wstring& name, std::uint32_t type,
                   const std::wstring& text) {
        StoreKey key(store);
        store.CreateKey(root, path, key.put());
        std::vector<std::uint8_t> bytes;
        for (const wchar_t c : text + L'\0') {
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        store.SetValue(key.get(), name, type, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    };
    const std::wstring fileExts = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.";
    put(RegRoot::CurrentUser, fileExts + L"avi\\UserChoice", L"ProgId", kRegSz, L"films.avi");
    put(RegRoot::CurrentUser, fileExts + L"mkv\\UserChoice", L"ProgId", kRegDword, L"xx");
    put(RegRoot::ClassesRoot, L".avi", L"", kRegSz, L"mplayer.avi");
    EXPECT_EQ(UserChoiceOf(store, L"avi"), L"films.avi");
    EXPECT_EQ(UserChoiceOf(store, L"mkv"), L"");
    EXPECT_EQ(UserChoiceOf(store, L"mp3"), L"");
    EXPECT_EQ(ProgIdOf(store, L"avi"), L"mplayer.avi");
    EXPECT_EQ(ProgIdOf(store, L"mp3"), L"");
}

} // namespace
