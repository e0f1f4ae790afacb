// Associating and un-associating one format: the registry layout written, the
// backup of the previous handler, icons, verbs and the failures that stop.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "assoc/CReg.h"

using namespace brellin;
using namespace brellin::test;

namespace {

using Opt = std::optional<std::wstring>;
// Means that the value doesn't exist, which the tests keep apart from L"", a value that exists
// with an empty text.
const Opt kAbsent = std::nullopt;
const std::wstring kCommand = L"\"C:\\Player\\mplayer.exe\" \"%1\"";

class Registration : public EngineTest {};
BRELLIN_INSTANTIATE_FOR_STORES(Registration);

// One full round trip. Associating has to save the old handler beside the new one and clear
// Explorer's own choice; undoing has to put the handler back and remove the backup, the program
// key and the Explorer entry.
TEST_P(Registration, AssociatingWritesTheLayoutAndUndoingRestoresTheHandler)
{
    Put(L".avi", L"", L"aviFile");
    // Explorer prefers a UserChoice to the default of the extension key, so if it stayed, avi
    // files would still open with the other player.
    WriteRaw(store(), RegRoot::CurrentUser, kExplorer + L"avi\\UserChoice", L"Progid", kRegSz, Utf16(L"VLC.avi"));

    ASSERT_TRUE(Media(L"avi", true));
    EXPECT_EQ(Get(L"mplayer.avi"), L"desc avi");
    EXPECT_EQ(Get(L"mplayer.avi\\DefaultIcon"), L"C:\\Player\\micons.dll,1");
    EXPECT_EQ(Get(L"mplayer.avi\\shell"), L"open");
    EXPECT_EQ(Get(L"mplayer.avi\\shell\\open"), kUse + L" mplayer " + kOpen);
    EXPECT_EQ(Get(L"mplayer.avi\\shell\\open\\command"), kCommand);
    EXPECT_FALSE(HasKey(L"mplayer.avi\\shell\\play"));
    EXPECT_EQ(Get(L".avi", L"mplayer backup"), L"aviFile");
    EXPECT_EQ(Get(L".avi"), L"mplayer.avi");
    // In OpenWithProgids the name of the value is the whole information, so it is written as
    // REG_NONE without data. It is read raw here to check the type and the size as well.
    const RawValue progid = ReadRaw(store(), RegRoot::CurrentUser, kExplorer + L"avi\\OpenWithProgids", L"mplayer.avi");
    EXPECT_EQ(progid.rc, kRegOk);
    EXPECT_EQ(progid.type, kRegNone);
    EXPECT_TRUE(progid.bytes.empty());
    EXPECT_FALSE(HasUserKey(kExplorer + L"avi\\UserChoice"));

    EXPECT_TRUE(Media(L"avi", false));
    EXPECT_EQ(Get(L".avi"), L"aviFile");
    EXPECT_EQ(Get(L".avi", L"mplayer backup"), kAbsent);
    EXPECT_FALSE(HasKey(L"mplayer.avi"));
    EXPECT_EQ(ReadRaw(store(), RegRoot::CurrentUser, kExplorer + L"avi\\OpenWithProgids", L"mplayer.avi").rc,
              kRegNotFound);
}

TEST_P(Registration, PreviousHandlerIsBackedUpAndRestored)
{
    const std::wstring longHandler(200, L'h');
    // A foreign handler is saved as it is, even an empty text, and comes back the same. A missing
    // default leaves no backup, and undoing then leaves no default again. The tool's own keys are
    // never saved, whichever extension they belong to and in whatever case they are written,
    // because undoing would point the extension at a key of the tool again.
    struct Case {
        const char* what;
        Opt previous;      // .avi's default before
        Opt backup;        // "mplayer backup" after associating
        Opt afterUndo;     // .avi's default after un-associating
    } cases[] = {
        {"a handler", L"aviFile", L"aviFile", L"aviFile"},
        {"no default", kAbsent, kAbsent, kAbsent},
        {"empty default", L"", L"", L""},
        {"200 characters", longHandler, longHandler, longHandler},
        {"already ours", L"mplayer.avi", kAbsent, kAbsent},
        {"another of our keys", L"mplayer.divx", kAbsent, kAbsent},
        // The registry sees our own key in it: kept, it would come back naming a removed key.
        {"our key in other case", L"MPlayer.AVI", kAbsent, kAbsent},
    };
    for (const Case& c : cases) {
        // The cases share one extension key. Without this the "no default" case would find the
        // handler that the case before it restored.
        CReg(store()).DeleteValue(RegRoot::ClassesRoot, L".avi", L"");
        // Keeps the key in existence when there is no default, and shows that only the default and
        // the backup are touched.
        Put(L".avi", L"Content Type", L"video/avi");
        if (c.previous)
            Put(L".avi", L"", *c.previous);
        ASSERT_TRUE(Media(L"avi", true)) << c.what;
        EXPECT_EQ(Get(L".avi", L"mplayer backup"), c.backup) << c.what;
        EXPECT_EQ(Get(L".avi"), L"mplayer.avi") << c.what;
        Media(L"avi", false);
        EXPECT_EQ(Get(L".avi"), c.afterUndo) << c.what;
        EXPECT_EQ(Get(L".avi", L"mplayer backup"), kAbsent) << c.what;
        EXPECT_EQ(Get(L".avi", L"Content Type"), L"video/avi") << c.what;
    }
}

// Another program may take the extension over after the association: its
// handler is the newer choice and un-associating must not replace it.
TEST_P(Registration, UndoingGivesTheOldHandlerBackOnlyOverOurOwnKey)
{
    // The old handler returns only if the current default is mplayer.mp3 in any case or is
    // missing. An empty text counts as a choice somebody made and stays, and so does the key of
    // another extension, mplayer.avi. The backup and the program key go in every case.
    struct Case {
        const char* what;
        Opt current;   // .mp3's default when un-associating
        Opt afterUndo; // .mp3's default after it
    } cases[] = {
        {"still ours", L"mplayer.mp3", L"OldPlayer.mp3"},
        {"ours in other case", L"MPlayer.MP3", L"OldPlayer.mp3"},
        {"missing", kAbsent, L"OldPlayer.mp3"},
        {"a newer handler", L"NewPlayer.mp3", L"NewPlayer.mp3"},
        {"another of our keys", L"mplayer.avi", L"mplayer.avi"},
        {"emptied", L"", L""},
    };
    for (const Case& c : cases) {
        Put(L".mp3", L"", L"OldPlayer.mp3");
        ASSERT_TRUE(Media(L"mp3", true)) << c.what;
        ASSERT_EQ(Get(L".mp3", L"mplayer backup"), L"OldPlayer.mp3") << c.what;
        // For the "missing" case nothing is put back afterwards, so this is what takes the default
        // away.
        CReg(store()).DeleteValue(RegRoot::ClassesRoot, L".mp3", L"");
        if (c.current)
            Put(L".mp3", L"", *c.current);
        EXPECT_TRUE(Media(L"mp3", false)) << c.what;
        EXPECT_EQ(Get(L".mp3"), c.afterUndo) << c.what;
        EXPECT_EQ(Get(L".mp3", L"mplayer backup"), kAbsent) << c.what;
        EXPECT_FALSE(HasKey(L"mplayer.mp3")) << c.what;
    }
}

// At the second association the default already reads mplayer.mkv. Saving that, or clearing the
// backup because of it, would lose mkvFile for good.
TEST_P(Registration, SecondAssociationKeepsTheFirstBackup)
{
    Put(L".mkv", L"", L"mkvFile");
    ASSERT_TRUE(Media(L"mkv", true));
    ASSERT_TRUE(Media(L"mkv", true));
    EXPECT_EQ(Get(L".mkv", L"mplayer backup"), L"mkvFile");
    Media(L"mkv", false);
    EXPECT_EQ(Get(L".mkv"), L"mkvFile");
}

// The icon file of the extension comes first, then the icon library together with a code, then an
// icon of the program that opens the format. The last is mplayer.exe,0 for media, brellin.exe,1
// for Flash and brellin.exe,2 for DirectShow. Flash skips the library even if it exists.
TEST_P(Registration, IconValueFollowsWhatExists)
{
    const std::wstring lib = L"C:\\Player\\micons.dll";
    const std::wstring ico = L"C:\\Player\\icons\\avi.ico";
    // The underscore keeps the enumerator from hiding the fixture's Media function, which is
    // called further down in this scope.
    enum Kind { Media_, Flash, DShow };
    struct Case {
        const char* what;
        Kind kind;
        std::set<std::wstring> files;
        std::wstring code;
        std::wstring icon;
    } cases[] = {
        {"library and code", Media_, {lib}, L"1", lib + L",1"},
        {"own icon file wins", Media_, {lib, ico}, L"1", ico},
        {"relative icon file only", Media_, {lib, L"icons\\avi.ico"}, L"1", lib + L",1"},
        {"empty code", Media_, {lib}, L"", L"C:\\Player\\mplayer.exe,0"},
        {"no library", Media_, {}, L"1", L"C:\\Player\\mplayer.exe,0"},
        {"flash ignores the library", Flash, {lib}, L"0", L"C:\\Player\\brellin.exe,1"},
        {"flash own icon file", Flash, {lib, ico}, L"0", ico},
        {"directshow library", DShow, {lib}, L"36", lib + L",36"},
        {"directshow empty code", DShow, {lib}, L"", L"C:\\Player\\brellin.exe,2"},
        {"directshow no library", DShow, {}, L"36", L"C:\\Player\\brellin.exe,2"},
        {"directshow own icon file", DShow, {ico}, L"36", ico},
    };
    for (const Case& c : cases) {
        // The set replaces the earlier one, so only the files of this case exist. The association
        // is not undone between cases; each one has to overwrite the icon left by the last.
        fs.files = c.files;
        if (c.kind == Media_)
            Media(L"avi", true, false, c.code);
        else
            Special(L"avi", true, c.kind == Flash, c.code);
        EXPECT_EQ(Get(L"mplayer.avi\\DefaultIcon"), c.icon) << c.what;
    }
}

TEST_P(Registration, MediaVerbsFollowTheSwitches)
{
    // The configuration file is named after the extension, and the option has to stand before
    // -playlist and the file name.
    const std::wstring include = L" -include \"C:\\Player\\SpecialConfig\\m3u.ini\"";
    const std::wstring player = L"\"C:\\Player\\mplayer.exe\"";
    // The order of the cases matters. "playlist" leaves a play verb behind, and "special config",
    // which comes next with the verb switched off, has to remove it. The open verb can't be
    // switched off: its caption only becomes an empty text, and its command is written regardless.
    struct Case {
        const char* what;
        int open, play;
        bool specialConfig, playlist;
        std::wstring openCaption;
        Opt playCaption;
        std::wstring command;
    } cases[] = {
        {"defaults", 1, 0, false, false, kUse + L" mplayer " + kOpen, kAbsent, player + L" \"%1\""},
        {"no open caption", 0, 0, false, false, L"", kAbsent, player + L" \"%1\""},
        {"play verb", 1, 1, false, false, kUse + L" mplayer " + kOpen, kUse + L" mplayer " + kPlay,
         player + L" \"%1\""},
        {"playlist", 1, 1, false, true, kUse + L" mplayer " + kOpen, kUse + L" mplayer " + kPlay,
         player + L" -playlist \"%1\""},
        {"special config", 1, 0, true, false, kUse + L" mplayer " + kOpen, kAbsent, player + include + L" \"%1\""},
        {"special config playlist", 0, 1, true, true, L"", kUse + L" mplayer " + kPlay,
         player + include + L" -playlist \"%1\""},
    };
    for (const Case& c : cases) {
        settings.m_rightMenuOpen = c.open;
        settings.m_rightMenuPlay = c.play;
        settings.m_specialConfigPresent = c.specialConfig;
        ASSERT_TRUE(Media(L"m3u", true, c.playlist)) << c.what;
        EXPECT_EQ(Get(L"mplayer.m3u\\shell\\open"), c.openCaption) << c.what;
        EXPECT_EQ(Get(L"mplayer.m3u\\shell\\open\\command"), c.command) << c.what;
        EXPECT_EQ(Get(L"mplayer.m3u\\shell\\play"), c.playCaption) << c.what;
        // Both verbs run the same command, so the play command is expected exactly when there is a
        // play caption.
        EXPECT_EQ(Get(L"mplayer.m3u\\shell\\play\\command"), c.playCaption ? Opt(c.command) : kAbsent) << c.what;
        // Switching the play verb off removes its keys.
        EXPECT_EQ(HasKey(L"mplayer.m3u\\shell\\play"), c.play == 1) << c.what;
    }
}

TEST_P(Registration, SpecialVerbsFollowTheSwitches)
{
    // The flash flag picks the player, not the extension, which is swf throughout. The MPC switch
    // is on in the first case too and must have no effect on Flash; for DirectShow it chooses
    // between mplayerc.exe and the own player.
    struct Case {
        const char* what;
        bool flash;
        int open, toMpc;
        std::wstring caption;
        std::wstring command;
    } cases[] = {
        {"flash", true, 1, 1, kUse + L" Zorvex " + kOpen, L"\"C:\\Player\\brellin.exe\" --Open FlashPlayer \"%1\""},
        {"directshow to MPC", false, 1, 1, kUse + L" MPC " + kOpen, L"\"C:\\Player\\tools\\mplayerc.exe\" \"%1\""},
        {"directshow own player", false, 1, 0, kUse + L" Tellim " + kOpen,
         L"\"C:\\Player\\brellin.exe\" --Open MediaPlayer \"%1\""},
        {"no open caption", false, 0, 0, L"", L"\"C:\\Player\\brellin.exe\" --Open MediaPlayer \"%1\""},
    };
    settings.m_specialConfigPresent = true; // plays no part here
    for (const Case& c : cases) {
        settings.m_rightMenuOpen = c.open;
        settings.m_dshowToMpc = c.toMpc;
        ASSERT_TRUE(Special(L"swf", true, c.flash)) << c.what;
        EXPECT_EQ(Get(L"mplayer.swf\\shell"), L"open") << c.what;
        EXPECT_EQ(Get(L"mplayer.swf\\shell\\open"), c.caption) << c.what;
        EXPECT_EQ(Get(L"mplayer.swf\\shell\\open\\command"), c.command) << c.what;
        EXPECT_EQ(Get(L".swf"), L"mplayer.swf") << c.what;
    }
}

// Registering a format as special writes no play verb but leaves one that a media association
// made. Undoing removes the program key as a whole, so the verb goes with it whichever way the
// undoing is done.
TEST_P(Registration, SpecialAssociationKeepsAPlayVerbThatUndoingRemoves)
{
    settings.m_rightMenuPlay = 1;
    Put(L".vob", L"", L"vobFile");
    Media(L"vob", true);
    ASSERT_TRUE(Special(L"vob", true, false));
    EXPECT_EQ(Get(L"mplayer.vob\\shell\\play\\command"), kCommand);

    Special(L"vob", false, false);
    const Snapshot viaSpecial = TakeSnapshot(store());
    EXPECT_FALSE(HasKey(L"mplayer.vob"));
    EXPECT_EQ(Get(L".vob"), L"vobFile");

    // Un-associating through either registration leaves the same registry.
    Media(L"vob", true);
    Special(L"vob", true, false);
    Media(L"vob", false);
    const Snapshot viaMedia = TakeSnapshot(store());
    EXPECT_EQ(viaSpecial, viaMedia) << DescribeDifference(viaSpecial, viaMedia);
}

// The writes that matter are the shell default, the open command and the extension key; if one is
// refused, the association fails and .avi keeps its handler. The icon, the caption and the
// description are optional, and the result stays true without them.
TEST_P(Registration, OnlyTheShellAndCommandWritesStopAnAssociation)
{
    // The last column shows the order. Refusing the shell default or the command leaves no
    // command, while refusing the extension key leaves a complete one, because .avi is pointed at
    // the program key only after that key can open files.
    struct Case {
        const char* what;
        std::wstring refused;
        bool result;
        bool extensionPointed; // .avi names the program key afterwards
        Opt openCommand;
    } cases[] = {
        {"shell default", L"mplayer.avi\\shell", false, false, kAbsent},
        {"open command", L"mplayer.avi\\shell\\open\\command", false, false, kAbsent},
        {"extension key", L".avi", false, false, kCommand},
        {"icon", L"mplayer.avi\\DefaultIcon", true, true, kCommand},
        {"open caption", L"mplayer.avi\\shell\\open", true, true, kCommand},
        {"description", L"mplayer.avi", true, true, kCommand},
    };
    for (const bool special : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (special ? " (DirectShow)" : "");
            // Undoes the previous round through the plain store, which refuses nothing. Otherwise
            // keys from an association that succeeded would pass for results of this one.
            Media(L"avi", false);
            Put(L".avi", L"", L"aviFile");
            RefusingStore refusing(store());
            refusing.Refuse(c.refused);
            const std::wstring command = special ? L"\"C:\\Player\\brellin.exe\" --Open MediaPlayer \"%1\"" : kCommand;
            // The register functions are called directly so that they get the refusing store; the
            // checks below read the store underneath it.
            const bool result = special ? RegisterSpecialFormat(refusing, fs, settings, L"avi", L"d", L"36", true, false)
                                        : RegisterMediaFormat(refusing, fs, settings, L"avi", L"d", L"1", false, true);
            EXPECT_EQ(result, c.result) << what;
            EXPECT_EQ(Get(L".avi"), c.extensionPointed ? L"mplayer.avi" : L"aviFile") << what;
            // The backup and the new default appear together or not at all. A stopped association
            // must not leave a backup behind, since a later undo acts on it.
            EXPECT_EQ(Get(L".avi", L"mplayer backup"), c.extensionPointed ? Opt(L"aviFile") : kAbsent) << what;
            EXPECT_EQ(Get(L"mplayer.avi\\shell\\open\\command"), c.openCommand ? Opt(command) : kAbsent) << what;
            // Explorer hears of the program key only once the extension names it.
            EXPECT_EQ(ReadRaw(store(), RegRoot::CurrentUser, kExplorer + L"avi\\OpenWithProgids", L"mplayer.avi").rc,
                      c.extensionPointed ? kRegOk : kRegNotFound)
                << what;
            // The description is written before the steps that can stop the association, so it is
            // there even after a failure, except where its own key was the one refused.
            if (c.refused != L"mplayer.avi") {
                EXPECT_EQ(Get(L"mplayer.avi"), L"d") << what;
            }
        }
    }
}

// With no association to undo, both ways of undoing have to leave the oggFile handler and the
// entry of the same name in OpenWithProgids alone.
TEST_P(Registration, UndoingAnUntouchedExtensionChangesNothingButOurKey)
{
    Put(L".ogg", L"", L"oggFile");
    WriteRaw(store(), RegRoot::CurrentUser, kExplorer + L"ogg\\OpenWithProgids", L"oggFile", kRegNone, {});
    const Snapshot before = TakeSnapshot(store());
    EXPECT_TRUE(Media(L"ogg", false));
    EXPECT_TRUE(Special(L"ogg", false, true));
    const Snapshot after = TakeSnapshot(store());
    EXPECT_EQ(before, after) << DescribeDifference(before, after);

    // The program key goes by its name alone, whoever wrote it and although .ogg never pointed at
    // it.
    Put(L"mplayer.ogg", L"", L"left by someone");
    Media(L"ogg", false);
    EXPECT_FALSE(HasKey(L"mplayer.ogg"));
}

} // namespace
