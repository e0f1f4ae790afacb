// The hover text of a format: which program opens it now, read as Windows
// decides it, with the per-user classes that Wine does not merge into
// HKEY_CLASSES_ROOT, and what the user's own choice in Windows means for the
// player.
#include <gtest/gtest.h>

#include <vector>

#include "assoc/ForwardingStore.h"
#include "assoc/MemoryRegistry.h"
#include "assoc/RegisteredApplication.h"
#include "base/Strings.h"
#include "page/HoverText.h"
#include "session/CurrentHandler.h"

using namespace brellin;

namespace {

// Template texts for HoverTextOf. The expected strings show what the placeholders take: %1 the
// extension, %2 the program's name, %3 the ProgID, so avi, MPlayer and mplayer.avi give "Explorer
// opens .avi files with MPlayer (mplayer.avi)".
PageTexts Texts()
{
    PageTexts t;
    t.m_textOpensWith = L"Explorer opens .%1 files with %2 (%3)";
    t.m_textOpensWithNothing = L"Explorer has no program for .%1 files";
    t.m_textUserChoiceWins = L"That is your choice in Windows; MPlayer takes over once you choose it in Default apps.";
    return t;
}

TEST(HoverText, SaysWhatOpensTheFormatAndWhenTheUsersChoiceStandsBeforeThePlayer)
{
    // Starts with a line break because the sentence is appended below the first one, whether that
    // one names a program or says there is none.
    const std::wstring takesOver =
        L"\r\nThat is your choice in Windows; MPlayer takes over once you choose it in Default apps.";
    struct Case {
        const char* what;
        // In order: extension, ProgID, program name, then the two flags, chosenInWindows and
        // oursBehindChoice. Rows that leave the flags out expect no sentence about the user's
        // choice, and so do rows with true, false: the choice matters to the text when it hides
        // the player's own association. The last row needs the placeholders filled in a single
        // pass. Filling %1 with "a%2" and then replacing %2 in the result would put the program's
        // name into the extension.
        HoverFacts facts;
        std::wstring text;
    } cases[] = {
        {"ours", {L"avi", L"mplayer.avi", L"MPlayer"}, L"Explorer opens .avi files with MPlayer (mplayer.avi)"},
        {"another program", {L"avi", L"films.avi", L"Films"}, L"Explorer opens .avi files with Films (films.avi)"},
        {"nothing", {L"xyz", L"", L""}, L"Explorer has no program for .xyz files"},
        {"a class without a program", {L"xyz", L"bare.xyz", L""}, L"Explorer has no program for .xyz files"},
        {"the user chose another program in front of ours", {L"avi", L"films.avi", L"Films", true, true},
         L"Explorer opens .avi files with Films (films.avi)" + takesOver},
        {"the user chose a program that has none, in front of ours", {L"avi", L"gone.avi", L"", true, true},
         L"Explorer has no program for .avi files" + takesOver},
        {"the user chose another program, the format is not ours", {L"avi", L"films.avi", L"Films", true, false},
         L"Explorer opens .avi files with Films (films.avi)"},
        {"the user chose ours", {L"avi", L"MPlayer.AVI", L"MPlayer", true, false},
         L"Explorer opens .avi files with MPlayer (MPlayer.AVI)"},
        {"a placeholder in a name is not filled in again", {L"a%2", L"x", L"P%3"},
         L"Explorer opens .a%2 files with P%3 (x)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HoverTextOf(Texts(), c.facts), c.text) << c.what;
}

// One registry value: root, key path, value name, text.
struct Value {
    RegRoot root;
    std::wstring key;
    std::wstring name;
    std::wstring text;
};

// Writes through the store it is given, so a redirecting store decides where the key lands.
// Another type stores the same bytes under a different label, which gives a value that is not a
// string. A failed ASSERT_EQ leaves this function but not the test that called it.
void Put(RegistryStore& store, const Value& v, std::uint32_t type = kRegSz)
{
    StoreKey key(store);
    ASSERT_EQ(store.CreateKey(v.root, v.key, key.put()), kRegOk);
    std::vector<std::uint8_t> bytes;
    // The terminator is stored as part of the value, and each character goes in low byte first:
    // "avi" becomes 61 00 76 00 69 00 00 00. Two bytes per character are enough for the ASCII
    // texts used here.
    for (const wchar_t c : v.text + L'\0') {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    store.SetValue(key.get(), v.name, type, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// Wine's registry: HKEY_CLASSES_ROOT is the machine's classes alone, without
// the per-user ones that Windows merges in.
class UnmergedClasses final : public ForwardingStore {
public:
    using ForwardingStore::ForwardingStore;
    // A read of .avi under ClassesRoot becomes one of Software\Classes\.avi under LocalMachine, so
    // a per-user class is not found this way. It can still be reached by asking for CurrentUser
    // and Software\Classes explicitly, which the code under test has to do.
    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override
    {
        return root == RegRoot::ClassesRoot ? ForwardingStore::OpenKey(RegRoot::LocalMachine, Machine(subKey), access, key)
                                            : ForwardingStore::OpenKey(root, subKey, access, key);
    }
    // Redirected in the same way as OpenKey, so that a key created under ClassesRoot is found
    // again through it.
    long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override
    {
        return root == RegRoot::ClassesRoot ? ForwardingStore::CreateKey(RegRoot::LocalMachine, Machine(subKey), key)
                                            : ForwardingStore::CreateKey(root, subKey, key);
    }

private:
    static std::wstring Machine(const std::wstring& subKey)
    {
        // An empty subkey means the classes key itself, which must be named without a trailing
        // backslash.
        return subKey.empty() ? L"Software\\Classes" : L"Software\\Classes\\" + subKey;
    }
};

constexpr RegRoot kHkcu = RegRoot::CurrentUser;
const std::wstring kChoice = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.avi\\UserChoice";
const std::wstring kPlayer = L"\"C:\\Program Files\\MPlayer\\mplayer.exe\" \"%1\"";

// A class key's value in the per-user or the machine's classes.
Value Class(bool perUser, const std::wstring& key, const std::wstring& text, const std::wstring& name = L"")
{
    // Names the per-user or machine root, not ClassesRoot, so a case decides which of the two
    // holds a class and the store decides what ClassesRoot shows of it. An empty name is the key's
    // default value.
    return {perUser ? kHkcu : RegRoot::LocalMachine, L"Software\\Classes\\" + key, name, text};
}

// The player's association of .avi in one class root.
std::vector<Value> Ours(bool perUser)
{
    // The chain a lookup follows: extension to class, class to open command, and the program's
    // friendly name. Without the last value the expected name could not be "MPlayer", as the
    // command's file is mplayer.exe.
    return {Class(perUser, L".avi", L"mplayer.avi"), Class(perUser, L"mplayer.avi", L"AVI"),
            Class(perUser, L"mplayer.avi\\shell\\open\\command", kPlayer),
            Class(perUser, L"Applications\\mplayer.exe", L"MPlayer", L"FriendlyAppName")};
}

std::vector<Value> Films(bool perUser)
{
    // Claims no extension; cases that need .avi to point here add that value themselves. There is
    // no friendly name, so the expected name is "films", from films.exe. The path has spaces and
    // no quotes, so it cannot be cut at the first space.
    return {Class(perUser, L"films.avi\\shell\\open\\command", L"C:\\Program Files\\Films\\films.exe /play %1")};
}

// Keeps the order of both lists. Put writes them in that order, so a later entry for the same key
// and name replaces an earlier one.
std::vector<Value> operator+(std::vector<Value> a, const std::vector<Value>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The same answers from Windows' merged classes and from Wine's, where
// HKEY_CLASSES_ROOT lacks the per-user keys.
TEST(HoverText, ReadsTheProgramAsWindowsChoosesItPerUserClassesFirst)
{
    constexpr bool kUser = true, kMachine = false;
    const Value choiceOfFilms{kHkcu, kChoice, L"ProgId", L"films.avi"};
    struct Case {
        const char* what;
        std::vector<Value> registry;
        HoverFacts facts; // extension avi
    } cases[] = {
        {"nothing", {}, {L"avi", L"", L""}},
        {"associated for the machine", Ours(kMachine), {L"avi", L"mplayer.avi", L"MPlayer"}},
        {"associated per user", Ours(kUser), {L"avi", L"mplayer.avi", L"MPlayer"}},
        {"the per-user extension key hides the machine's",
         Ours(kUser) + Films(kMachine) + std::vector<Value>{Class(kMachine, L".avi", L"films.avi")},
         {L"avi", L"mplayer.avi", L"MPlayer"}},
        {"the user's choice in front of ours", Ours(kMachine) + Films(kMachine) + std::vector<Value>{choiceOfFilms},
         {L"avi", L"films.avi", L"films", true, true}},
        {"the user's choice in front of our per-user association",
         Ours(kUser) + Films(kUser) + std::vector<Value>{choiceOfFilms}, {L"avi", L"films.avi", L"films", true, true}},
        {"the user's choice, the extension another program's",
         Films(kMachine) + std::vector<Value>{Class(kMachine, L".avi", L"films.avi"), choiceOfFilms},
         {L"avi", L"films.avi", L"films", true, false}},
        {"the user chose ours", Ours(kUser) + std::vector<Value>{{kHkcu, kChoice, L"ProgId", L"MPlayer.AVI"}},
         {L"avi", L"MPlayer.AVI", L"MPlayer", true, false}},
        {"the user's choice names no class", Ours(kMachine) + std::vector<Value>{{kHkcu, kChoice, L"ProgId", L"gone"}},
         {L"avi", L"gone", L"", true, true}},
        {"a class without a program", {Class(kMachine, L".avi", L"bare.avi"), Class(kMachine, L"bare.avi", L"Bare")},
         {L"avi", L"bare.avi", L""}},
        {"the class's default verb",
         {Class(kMachine, L".avi", L"films.avi"), Class(kMachine, L"films.avi\\shell", L"play"),
          Class(kMachine, L"films.avi\\shell\\open\\command", L"C:\\A\\opener.exe %1"),
          Class(kMachine, L"films.avi\\shell\\play\\command", L"C:\\A\\Player.EXE %1")},
         {L"avi", L"films.avi", L"Player"}},
    };
    // Each case runs against both views and must give the same facts. "associated per user" is
    // where they differ most: the merged view shows .avi under ClassesRoot, the other one has it
    // under CurrentUser alone.
    for (const bool merged : {true, false}) {
        for (const Case& c : cases) {
            // A new registry for each case, so no values carry over. It is declared before the
            // view that forwards to it and so outlives it.
            MemoryRegistry windows;
            UnmergedClasses wine(windows);
            // The cast gives both branches a common type; the two classes are not derived from
            // each other, so the conditional would not compile without it.
            RegistryStore& store = merged ? static_cast<RegistryStore&>(windows) : wine;
            for (const Value& v : c.registry)
                Put(store, v);
            const HoverFacts f = ReadHoverFacts(store, L"avi");
            const std::string what = std::string(c.what) + (merged ? " (merged classes)" : " (Wine's classes)");
            EXPECT_EQ(f.extension, L"avi") << what;
            EXPECT_EQ(f.progId, c.facts.progId) << what;
            EXPECT_EQ(f.appName, c.facts.appName) << what;
            EXPECT_EQ(f.chosenInWindows, c.facts.chosenInWindows) << what;
            EXPECT_EQ(f.oursBehindChoice, c.facts.oursBehindChoice) << what;
        }
    }
}

// The shell's name of a class wins where it has one; it is asked for the
// class that opens the format, the user's choice included.
TEST(HoverText, TheShellsNameOfTheClassComesFirst)
{
    MemoryRegistry store;
    for (const Value& v : Ours(false) + Films(false) + std::vector<Value>{{kHkcu, kChoice, L"ProgId", L"films.avi"}})
        Put(store, v);
    std::vector<std::wstring> asked;
    const auto shell = [&](const std::wstring& known) {
        // Holds the name by copy, because this function is called after the outer one has
        // returned, and the list by reference, so that the test sees every question.
        return [&asked, known](const std::wstring& progId) {
            asked.push_back(progId);
            return progId == L"films.avi" ? known : std::wstring();
        };
    };
    EXPECT_EQ(ReadHoverFacts(store, L"avi", shell(L"Films Deluxe")).appName, L"Films Deluxe");
    // An empty answer from the shell falls back to the name taken from the command's program.
    EXPECT_EQ(ReadHoverFacts(store, L"avi", shell(L"")).appName, L"films");
    // One question for each of the two reads, both for the chosen class; mplayer.avi, which the
    // extension itself names, is not asked about.
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"films.avi", L"films.avi"}));
}

TEST(HoverText, ReadsTheUsersChoiceAndTheExtensionsProgId)
{
    MemoryRegistry store;
    const std::wstring fileExts = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.";
    Put(store, {kHkcu, fileExts + L"avi\\UserChoice", L"ProgId", L"films.avi"});
    // A ProgId that is not stored as a string counts as no choice, so the read below expects an
    // empty text.
    Put(store, {kHkcu, fileExts + L"mkv\\UserChoice", L"ProgId", L"xx"}, kRegDword);
    Put(store, Class(false, L".avi", L"mplayer.avi"));
    Put(store, Class(false, L".mp3", L"films.mp3"));
    // The machine's .mp3 names another class; the per-user one has to win.
    Put(store, Class(true, L".mp3", L"mplayer.mp3"));
    EXPECT_EQ(UserChoiceOf(store, L"avi"), L"films.avi");
    EXPECT_EQ(UserChoiceOf(store, L"mkv"), L"");
    EXPECT_EQ(UserChoiceOf(store, L"mp3"), L"");
    EXPECT_EQ(ProgIdOf(store, L"avi"), L"mplayer.avi");
    EXPECT_EQ(ProgIdOf(store, L"mp3"), L"mplayer.mp3");
    EXPECT_EQ(ProgIdOf(store, L"ogg"), L"");
}

TEST(HoverText, ProgramOfACommand)
{
    // Pairs of command and expected program. A quoted path ends at the closing quote, or at the
    // end of the text if there is none. An unquoted one runs through ".exe" in either case, so
    // "C:\Program Files\Films\Films.EXE /play %1" is not cut down to "C:\Program"; without ".exe"
    // the first word is taken. A blank command gives an empty program.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"\"C:\\Program Files\\MPlayer\\mplayer.exe\" \"%1\"", L"C:\\Program Files\\MPlayer\\mplayer.exe"},
        {L"  \"C:\\P\\a b.exe\"", L"C:\\P\\a b.exe"},
        {L"\"C:\\P\\unclosed.exe %1", L"C:\\P\\unclosed.exe %1"},
        {L"C:\\Program Files\\Films\\Films.EXE /play %1", L"C:\\Program Files\\Films\\Films.EXE"},
        {L"rundll32 shell32.dll,OpenAs %1", L"rundll32"},
        {L"notepad", L"notepad"},
        {L"", L""},
        {L"   ", L""},
    };
    for (const auto& [command, program] : cases)
        EXPECT_EQ(ProgramOfCommand(command, UnquotedCommand::ThroughExe), program) << ToUtf8(command);
}

} // namespace
