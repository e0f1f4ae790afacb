// CReg and the store beneath it, the same cases on every registry.
#include <gtest/gtest.h>

#include "FaultyStore.h"
#include "StoreTest.h"
#include "assoc/CReg.h"
#include "assoc/MemoryRegistry.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Runs CReg and the store calls under it through one set of cases for each registry the fixture is
// instantiated with. Most cases write through one CReg object and read back through another, so
// the answer comes from the store and not from what the writer still holds. Where text alone would
// hide a difference, ReadRaw and WriteRaw pass CReg by and work with the type and bytes of a
// value. FaultyStore wraps the same store to make a chosen call fail or to change a value in the
// middle of a read. The handle test at the end builds its own MemoryRegistry because it needs that
// type's handle count.
class CRegContract : public StoreTest {};
BRELLIN_INSTANTIATE_FOR_STORES(CRegContract);

TEST_P(CRegContract, SetStringCreatesEveryMissingKeyOfThePath)
{
    CReg reg(store());
    ASSERT_TRUE(reg.SetString(L"mplayer.avi\\shell\\open\\command", L"", L"cmd"));
    // The last key of the path is left out of this list because it does get a default value, the
    // one read back below.
    for (const wchar_t* path : {L"mplayer.avi", L"mplayer.avi\\shell", L"mplayer.avi\\shell\\open"}) {
        EXPECT_TRUE(KeyExists(store(), RegRoot::ClassesRoot, path)) << path;
        // A created key has no default value of its own.
        EXPECT_FALSE(CReg(store()).QueryString(path, L"")) << path;
    }
    CReg read(store());
    ASSERT_TRUE(read.QueryString(L"mplayer.avi\\shell\\open\\command", L""));
    EXPECT_EQ(read.Text(), L"cmd");
    // SetString takes no root argument. It must write under ClassesRoot, so the same path under
    // CurrentUser has to stay absent.
    EXPECT_FALSE(KeyExists(store(), RegRoot::CurrentUser, L"mplayer.avi"));
}

// Whether a created key is new, as RegCreateKeyExW's disposition tells it,
// through every root and for a path of which only the top was there.
TEST_P(CRegContract, CreateKeyExTellsANewKeyFromAnExistingOne)
{
    struct Case {
        RegRoot root;
        std::wstring path;
    };
    const Case cases[] = {{RegRoot::ClassesRoot, L"mplayer.avi\\shell\\open"},
                          {RegRoot::CurrentUser, L"Software\\BrellinCreateTest\\.avi\\OpenWithProgids"},
                          {RegRoot::LocalMachine, L"Software\\BrellinCreateTest\\Capabilities"}};
    for (const Case& c : cases) {
        // The order matters: the first pass must create the path and the second must find it
        // there.
        for (const bool expectNew : {true, false}) {
            StoreKey key(store());
            // Starting from the opposite of the expected answer makes the check fail if
            // CreateKeyEx returns success without writing the flag.
            bool isNew = !expectNew;
            ASSERT_EQ(store().CreateKeyEx(c.root, c.path, key.put(), &isNew), kRegOk);
            EXPECT_EQ(isNew, expectNew);
            EXPECT_TRUE(key);
        }
        EXPECT_TRUE(KeyExists(store(), c.root, c.path));
    }
    // These two trees lie outside ClassesRoot. On a store that outlives the test, a tree left
    // behind would make the next run's first pass report an existing key.
    DeleteTree(store(), RegRoot::CurrentUser, L"Software\\BrellinCreateTest");
    DeleteTree(store(), RegRoot::LocalMachine, L"Software\\BrellinCreateTest");
}

TEST_P(CRegContract, EmptyTextIsAZeroByteStringValue)
{
    ASSERT_TRUE(CReg(store()).SetString(L"mplayer.avi\\shell\\open", L"", L""));
    // The raw read is needed because Text() gives the empty text both for a value of no bytes and
    // for one that holds only a terminator.
    const RawValue v = ReadRaw(store(), RegRoot::ClassesRoot, L"mplayer.avi\\shell\\open", L"");
    EXPECT_EQ(v.rc, kRegOk);
    EXPECT_EQ(v.type, kRegSz);
    EXPECT_TRUE(v.bytes.empty());
    CReg reg(store());
    ASSERT_TRUE(reg.QueryString(L"mplayer.avi\\shell\\open", L""));
    EXPECT_EQ(reg.Text(), L"");
}

// The text is given without its terminator; the registry counts the NUL that
// follows it in the buffer, as RegSetValueExW does.
TEST_P(CRegContract, StoredTextGetsTheTerminatorTheRegistryAdds)
{
    ASSERT_TRUE(CReg(store()).SetString(L".avi", L"", L"abc"));
    const RawValue v = ReadRaw(store(), RegRoot::ClassesRoot, L".avi", L"");
    EXPECT_EQ(v.type, kRegSz);
    // Three UTF-16 units, low byte first, take 6 bytes and the terminator 2 more, 8 in all. An
    // empty text is the exception: it is stored with no bytes, not with a lone terminator.
    EXPECT_EQ(v.bytes, (std::vector<std::uint8_t>{'a', 0, 'b', 0, 'c', 0, 0, 0}));
}

TEST_P(CRegContract, ReadsValuesOfAnyLength)
{
    // One more character is appended below, so the stored text has units + 1 characters: 0 gives
    // 1, and 127 gives 128, which is 256 bytes before the terminator. The same value is
    // overwritten with a longer one each time.
    for (const size_t units : {0u, 1u, 127u, 128u, 129u, 200u, 5000u}) {
        std::wstring text;
        for (size_t i = 0; i < units; ++i)
            text += static_cast<wchar_t>(L'a' + i % 26);
        text += L"\u6587"; // a character outside Latin-1 at the end
        ASSERT_TRUE(CReg(store()).SetString(L".long", L"v", text)) << units;
        CReg reg(store());
        ASSERT_TRUE(reg.QueryString(L".long", L"v")) << units;
        EXPECT_EQ(reg.Text(), text) << units;
    }
}

TEST_P(CRegContract, ReadEndsAtTheStoredSizeOrTheFirstNul)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::wstring text;
    };
    // Stored bytes may break the usual form of a text. In the odd case 3 bytes hold one whole
    // unit, 'x', and the single byte left over is dropped. The NULs are added as characters
    // because a wstring built from a literal would end at a NUL inside it.
    const Case cases[] = {
        {"no terminator", Utf16(L"mplayer.avi"), L"mplayer.avi"},
        {"with terminator", Utf16(std::wstring(L"aviFile") + L'\0'), L"aviFile"},
        {"embedded NUL", Utf16(std::wstring(L"ab") + L'\0' + L"cd"), L"ab"},
        {"odd last byte", {'x', 0, 'y'}, L"x"},
        {"empty", {}, L""},
    };
    for (const Case& c : cases) {
        // A longer value first: nothing of it may show through a shorter read.
        WriteRaw(store(), RegRoot::ClassesRoot, L".t", L"", kRegSz, Utf16(L"0123456789012345678901234"));
        CReg(store()).QueryString(L".t", L"");
        WriteRaw(store(), RegRoot::ClassesRoot, L".t", L"", kRegSz, c.bytes);
        CReg reg(store());
        ASSERT_TRUE(reg.QueryString(L".t", L"")) << c.what;
        EXPECT_EQ(reg.Text(), c.text) << c.what;
    }
}

TEST_P(CRegContract, OneObjectReadsTwiceWithoutLeftovers)
{
    CReg(store()).SetString(L".a", L"", L"a much longer first text");
    CReg(store()).SetString(L".b", L"", L"short");
    // One object is reused on purpose: 24 characters, then 5, then a failed query. The second read
    // must not keep the tail of the first, and the failure must clear the text instead of leaving
    // "short" to be taken for an answer.
    CReg reg(store());
    ASSERT_TRUE(reg.QueryString(L".a", L""));
    ASSERT_TRUE(reg.QueryString(L".b", L""));
    EXPECT_EQ(reg.Text(), L"short");
    EXPECT_FALSE(reg.QueryString(L".missing", L""));
    EXPECT_EQ(reg.Text(), L"");
}

TEST_P(CRegContract, QueryFailsOnMissingKeyMissingValueOrNoDefault)
{
    CReg(store()).SetString(L"mplayer.avi\\DefaultIcon", L"", L"x");
    EXPECT_FALSE(CReg(store()).QueryString(L"mplayer.mkv", L""));
    EXPECT_FALSE(CReg(store()).QueryString(L"mplayer.avi\\DefaultIcon", L"mplayer backup"));
    // This key exists only because SetString created it on the way to DefaultIcon, so it has no
    // default value and the query fails as it does for a missing key.
    EXPECT_FALSE(CReg(store()).QueryString(L"mplayer.avi", L""));
}

TEST_P(CRegContract, KeyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(CReg(store()).SetString(L"MPlayer.AVI\\Shell", L"Mplayer Backup", L"x"));
    // Both the path and the value name differ from the first write only in case, so this must
    // overwrite "x" and not add a second key or value.
    ASSERT_TRUE(CReg(store()).SetString(L"mplayer.avi\\SHELL", L"MPLAYER BACKUP", L"y"));
    CReg reg(store());
    ASSERT_TRUE(reg.QueryString(L"mplayer.avi\\shell", L"mplayer backup"));
    EXPECT_EQ(reg.Text(), L"y");

    // Reading back through CReg cannot show the stored spelling, so the names are enumerated from
    // the store. An empty path opens the root itself.
    StoreKey root(store());
    ASSERT_EQ(store().OpenKey(RegRoot::ClassesRoot, L"", RegAccess::Read, root.put()), kRegOk);
    std::wstring name;
    ASSERT_EQ(store().EnumKey(root.get(), 0, &name), kRegOk);
    EXPECT_EQ(name, L"MPlayer.AVI");
    // No second entry at the root shows that the two spellings ended up as one key.
    EXPECT_EQ(store().EnumKey(root.get(), 1, &name), kRegNoMoreItems);
    StoreKey shell(store());
    ASSERT_EQ(store().OpenKey(RegRoot::ClassesRoot, L"mplayer.avi\\shell", RegAccess::Read, shell.put()), kRegOk);
    ASSERT_EQ(store().EnumValue(shell.get(), 0, &name), kRegOk);
    EXPECT_EQ(name, L"Mplayer Backup");
}

TEST_P(CRegContract, DeleteKeyRefusesAKeyWithSubkeys)
{
    CReg(store()).SetString(L"mplayer.avi\\shell\\open\\command", L"", L"cmd");
    // DeleteKey takes the parent's path and the name of the child to remove. "shell" still holds
    // "open", so the call must fail and leave the tree whole down to "command".
    EXPECT_FALSE(CReg(store()).DeleteKey(RegRoot::ClassesRoot, L"mplayer.avi", L"shell"));
    EXPECT_TRUE(KeyExists(store(), RegRoot::ClassesRoot, L"mplayer.avi\\shell\\open\\command"));

    // Removal has to go from the leaf upwards, since each key can be deleted only after its last
    // subkey is gone.
    EXPECT_TRUE(CReg(store()).DeleteKey(RegRoot::ClassesRoot, L"mplayer.avi\\shell\\open", L"command"));
    EXPECT_TRUE(CReg(store()).DeleteKey(RegRoot::ClassesRoot, L"mplayer.avi\\shell", L"open"));
    EXPECT_TRUE(CReg(store()).DeleteKey(RegRoot::ClassesRoot, L"mplayer.avi", L"shell"));
    // An empty path opens the root: this removes a top-level key.
    EXPECT_TRUE(CReg(store()).DeleteKey(RegRoot::ClassesRoot, L"", L"mplayer.avi"));
    EXPECT_FALSE(KeyExists(store(), RegRoot::ClassesRoot, L"mplayer.avi"));
}

TEST_P(CRegContract, DeletingWhatIsMissingFailsAndCreatesNothing)
{
    const std::wstring path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.avi\\OpenWithProgids";
    EXPECT_FALSE(CReg(store()).DeleteValue(RegRoot::CurrentUser, path, L"mplayer.avi"));
    // A delete must open the path without creating it, unlike SetString. The check is on a key
    // further up, so a partly created path would show too.
    EXPECT_FALSE(KeyExists(store(), RegRoot::CurrentUser, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts"));
    EXPECT_FALSE(CReg(store()).DeleteKey(RegRoot::CurrentUser, path, L"UserChoice"));
    EXPECT_FALSE(KeyExists(store(), RegRoot::CurrentUser, path));

    // From here the parent key exists and only the value or subkey is missing, which fails at a
    // later step than a missing path.
    CReg(store()).SetString(L".avi", L"", L"x");
    EXPECT_FALSE(CReg(store()).DeleteValue(RegRoot::ClassesRoot, L".avi", L"mplayer backup"));
    EXPECT_FALSE(CReg(store()).DeleteKey(RegRoot::ClassesRoot, L".avi", L"shell"));
    // An empty name means the default value. Deleting it succeeds once, and the query after it
    // then finds no default.
    EXPECT_TRUE(CReg(store()).DeleteValue(RegRoot::ClassesRoot, L".avi", L""));
    EXPECT_FALSE(CReg(store()).QueryString(L".avi", L""));
}

TEST_P(CRegContract, UserEmptyValueIsRegNoneWithoutData)
{
    const std::wstring path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.avi\\OpenWithProgids";
    ASSERT_TRUE(CReg(store()).SetUserEmptyValue(path, L"mplayer.avi"));
    const RawValue v = ReadRaw(store(), RegRoot::CurrentUser, path, L"mplayer.avi");
    EXPECT_EQ(v.rc, kRegOk);
    EXPECT_EQ(v.type, kRegNone);
    EXPECT_TRUE(v.bytes.empty());
    EXPECT_FALSE(KeyExists(store(), RegRoot::ClassesRoot, L"Software"));
    // A REG_NONE value read as text is the empty text.
    CReg(store()).SetString(L".n", L"", L"");
    // SetString above made the key, so it can be opened for writing here. The store is called
    // directly to replace the default with a value of type kRegNone that has a null pointer and
    // size 0.
    StoreKey key(store());
    store().OpenKey(RegRoot::ClassesRoot, L".n", RegAccess::Write, key.put());
    store().SetValue(key.get(), L"", kRegNone, nullptr, 0);
    CReg reg(store());
    ASSERT_TRUE(reg.QueryString(L".n", L""));
    EXPECT_EQ(reg.Type(), kRegNone);
    EXPECT_EQ(reg.Text(), L"");
}

// Store-level behaviour the engine leans on through CReg.
TEST_P(CRegContract, StoreChecksAccessAndDeletedKeys)
{
    CReg(store()).SetString(L".avi", L"", L"x");
    StoreKey readOnly(store());
    ASSERT_EQ(store().OpenKey(RegRoot::ClassesRoot, L".avi", RegAccess::Read, readOnly.put()), kRegOk);
    const auto bytes = Utf16(L"y");
    // The size is in bytes: "y" is one unit, so 2. The handle was opened for reading, and that
    // alone must make the write fail.
    EXPECT_EQ(store().SetValue(readOnly.get(), L"", kRegSz, bytes.data(), 2), kRegAccessDenied);

    StoreKey root(store());
    ASSERT_EQ(store().OpenKey(RegRoot::ClassesRoot, L"", RegAccess::Write, root.put()), kRegOk);
    // The key is deleted by another spelling of its name while readOnly is still open on it, which
    // sets up the next check.
    ASSERT_EQ(store().DeleteKey(root.get(), L".AVI"), kRegOk);
    std::uint32_t size = 0;
    // A handle left open on a deleted key reports kRegKeyDeleted, while a search by name reports
    // kRegNotFound. Callers can tell the two apart.
    EXPECT_EQ(store().QueryValue(readOnly.get(), L"", nullptr, nullptr, &size), kRegKeyDeleted);
    EXPECT_EQ(store().DeleteKey(root.get(), L".avi"), kRegNotFound);
}

TEST_P(CRegContract, SmallBufferGetsMoreDataAndTheSizeNeeded)
{
    CReg(store()).SetString(L".avi", L"", L"aviFile");
    StoreKey key(store());
    ASSERT_EQ(store().OpenKey(RegRoot::ClassesRoot, L".avi", RegAccess::Read, key.put()), kRegOk);
    // Four bytes are too few: "aviFile" is 7 units, and with the terminator 8 units or 16 bytes.
    // The call must replace the 4 in size with 16 and still fill in the type, so that a caller can
    // allocate and ask again.
    std::uint8_t buf[4];
    std::uint32_t size = sizeof buf;
    std::uint32_t type = 0;
    EXPECT_EQ(store().QueryValue(key.get(), L"", &type, buf, &size), kRegMoreData);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(type, kRegSz);
}

// Only a value that is not there may be taken for "no previous handler".
TEST_P(CRegContract, AMissingValueIsToldFromOneThatCannotBeRead)
{
    CReg(store()).SetString(L".avi", L"", L"aviFile");
    CReg reg(store());
    EXPECT_FALSE(reg.QueryString(L".mkv", L""));
    EXPECT_TRUE(reg.FoundNothing());
    EXPECT_FALSE(reg.QueryString(L".avi", L"mplayer backup"));
    EXPECT_TRUE(reg.FoundNothing());
    // Each round uses a new FaultyStore, so its count of calls starts again at 1. The value exists
    // in all three rounds, so whichever call fails, FoundNothing must stay false.
    for (const int failing : {1, 2, 3}) { // the opening, the size, the data
        FaultyStore faulty(store());
        faulty.failAt = failing;
        CReg unreadable(faulty);
        EXPECT_FALSE(unreadable.QueryString(L".avi", L"")) << failing;
        EXPECT_FALSE(unreadable.FoundNothing()) << failing;
    }
    // The same object last reported that nothing was found. A successful query must reset that
    // state.
    EXPECT_TRUE(reg.QueryString(L".avi", L""));
    EXPECT_FALSE(reg.FoundNothing());
}

// Another program may change the value between the question for its size and
// the read: the copy is the value as it is at the read, type and bytes, asked
// again while it keeps growing, four times at most.
TEST_P(CRegContract, ACopyIsTheValueAsReadAfterAChangeBetweenSizeAndRead)
{
    using Value = std::pair<std::uint32_t, std::vector<std::uint8_t>>;
    constexpr std::uint32_t kRegBinary = 3;
    // These bytes would not survive a detour through text: the odd length would cost the last
    // byte, and the zeros, the first at index 0, would end the text early. An equal copy therefore
    // shows that raw bytes were carried over.
    std::vector<std::uint8_t> binary(301);
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0 : i);
    // Sizes in bytes show where the limit lies. "aviFile" is written as 14; three growths to 24,
    // 80 and 301 leave the fourth read to succeed. With 24, 80, 160 and 301 the fourth read fails
    // as well and the query gives up.
    const struct Case {
        const char* what;
        std::vector<Value> changes; // one at each read, until none is left
        bool read;
    } cases[] = {
        {"grows, another type", {{kRegBinary, binary}}, true},
        {"grows at three reads", {{kRegSz, Utf16(L"a longer one")}, {kRegSz, Utf16(std::wstring(40, L'x'))},
                                  {kRegBinary, binary}}, true},
        {"shrinks", {{kRegSz, Utf16(L"a")}}, true},
        {"becomes empty", {{kRegNone, {}}}, true},
        {"grows at every read", {{kRegSz, Utf16(L"a longer one")}, {kRegSz, Utf16(std::wstring(40, L'x'))},
                                 {kRegSz, Utf16(std::wstring(80, L'y'))}, {kRegBinary, binary}}, false},
    };
    for (const Case& c : cases) {
        // Each case needs an empty store, or the backup value copied by the case before it would
        // still be there.
        TearDown();
        SetUp();
        WriteRaw(store(), RegRoot::ClassesRoot, L".avi", L"", kRegSz, Utf16(L"aviFile"));
        FaultyStore faulty(store());
        size_t changed = 0;
        // The hook runs before the wrapped call, so the change lands after the size was given and
        // before the data is read.
        faulty.before = [&](const StoreCall& call) {
            // The opening, then the size and the data in turn: every data read.
            if (call.op == StoreOp::QueryValue && call.index % 2 == 1 && changed < c.changes.size()) {
                const Value& v = c.changes[changed++];
                // The write goes to the inner store and not through faulty, so it neither shifts
                // the count of calls nor runs this hook again.
                WriteRaw(store(), RegRoot::ClassesRoot, L".avi", L"", v.first, v.second);
            }
        };
        CReg reg(faulty);
        ASSERT_EQ(reg.QueryString(L".avi", L""), c.read) << c.what;
        // A query that stopped early, or never reached a data read, would leave changes unused.
        EXPECT_EQ(changed, c.changes.size()) << c.what;
        // Giving up must not look like a missing value, since a caller would then take it that
        // there was no handler to back up. The reason kept is the store's own kRegMoreData.
        if (!c.read) {
            EXPECT_FALSE(reg.FoundNothing()) << c.what;
            EXPECT_EQ(reg.FirstRefusal(), kRegMoreData) << c.what;
            continue;
        }
        // The copy is written from what the query above left in reg, so the two calls must use the
        // same object. It is then compared with the last change, not with the original "aviFile".
        ASSERT_TRUE(reg.SetValueAsRead(L".avi", L"mplayer backup")) << c.what;
        const RawValue copy = ReadRaw(store(), RegRoot::ClassesRoot, L".avi", L"mplayer backup");
        EXPECT_EQ(copy.type, c.changes.back().first) << c.what;
        EXPECT_EQ(copy.bytes, c.changes.back().second) << c.what;
    }
}

} // namespace

namespace {

TEST(CRegHandles, EveryOperationClosesWhatItOpened)
{
    MemoryRegistry store;
    // The calls below ignore their results, because only the handles matter. They mix successes
    // with failures: a path created and then found, a missing key, and a delete refused because
    // "shell" has a subkey.
    CReg reg(store);
    reg.SetString(L"mplayer.avi\\shell\\open\\command", L"", L"cmd");
    reg.SetString(L"mplayer.avi\\shell\\open\\command", L"", L"cmd2");
    reg.QueryString(L"mplayer.avi\\shell\\open\\command", L"");
    reg.QueryString(L"missing", L"");
    reg.SetUserEmptyValue(L"a\\b", L"v");
    reg.DeleteValue(RegRoot::CurrentUser, L"a\\b", L"v");
    reg.DeleteKey(RegRoot::ClassesRoot, L"mplayer.avi", L"shell");
    reg.DeleteKey(RegRoot::ClassesRoot, L"mplayer.avi\\shell\\open", L"command");
    // reg is still alive here, so the count is 0 only if each operation closed its handles itself
    // and left none to the destructor.
    EXPECT_EQ(store.OpenHandleCount(), 0u);
}

} // namespace
