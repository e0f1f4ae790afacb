// The .reg text of registry changes.
#include <gtest/gtest.h>

#include "RegImport.h"
#include "TestRegistry.h"
#include "assoc/MemoryRegistry.h"
#include "base/Strings.h"
#include "cli/RegFile.h"
#include "cli/RegistrySandbox.h"

using namespace brellin;
using namespace brellin::test;

// Follows registry changes on their way to .reg text: RegValueLine writes one value, RegFileText a
// list of changed keys, RegFileBytes the encoded file. The last test runs the whole path. It
// copies keys into a RegistrySandbox, calls Start, changes the sandbox's store and exports the
// changes, then has ApplyRegText replay the text on the original registry. Both ways must end in
// the same snapshot.
TEST(RegFile, ValueLinesKeepTypeAndData)
{
    const auto text = [](const std::wstring& s) { return Utf16(s); };
    // Bytes 61 00 00 00, the letter a and one terminator. The quoted form drops the terminator, so
    // the line is the same as without it.
    std::vector<std::uint8_t> withNul = text(L"a");
    withNul.insert(withNul.end(), {0, 0});
    // Bytes 61 00 00 00 62 00. A quoted string cannot carry a NUL in its middle, so such data is
    // expected as hex(1); the same goes for an odd byte count and for a line break.
    std::vector<std::uint8_t> nulInside = text(L"a");
    nulInside.insert(nulInside.end(), {0, 0, 'b', 0});
    std::vector<std::uint8_t> long40(40, 0xAB);
    // A value is its name, type and raw bytes. The empty name is the key's default value, written
    // as @.
    struct Case {
        RegValueData value;
        std::wstring line;
    } cases[] = {
        {{L"", 1, text(L"mplayer.avi")}, L"@=\"mplayer.avi\""},
        {{L"mplayer backup", 1, text(L"C:\\P\\a \"b\"")}, L"\"mplayer backup\"=\"C:\\\\P\\\\a \\\"b\\\"\""},
        {{L"", 1, {}}, L"@=\"\""},
        {{L"", 1, withNul}, L"@=\"a\""},
        {{L"x", 1, nulInside}, L"\"x\"=hex(1):61,00,00,00,62,00"},
        {{L"x", 1, {0x61}}, L"\"x\"=hex(1):61"},
        {{L"", 1, text(L"a\nb")}, L"@=hex(1):61,00,0a,00,62,00"},
        {{L"mplayer.avi", 0, {}}, L"\"mplayer.avi\"=hex(0):"},
        {{L"n", 4, {1, 2, 3, 4}}, L"\"n\"=dword:04030201"},
        {{L"b", 3, {0, 255}}, L"\"b\"=hex:00,ff"},
        {{L"e", 2, text(L"%X%")}, L"\"e\"=hex(2):25,00,58,00,25,00"},
        {{L"\u4E2D", 1, text(L"\u6587")}, L"\"\u4E2D\"=\"\u6587\""},
    };
    // A dword is printed as a number, so the little-endian bytes 1, 2, 3, 4 become 04030201, while
    // the hex forms keep the stored byte order.
    for (const Case& c : cases)
        EXPECT_EQ(RegValueLine(c.value), c.line);
    // Long data wraps as regedit writes it.
    const std::wstring wrapped = RegValueLine({L"long", 3, long40});
    // Forty bytes need 119 characters even without the name, so the line must break: after a
    // comma, with a backslash, and two spaces of indent on the next line.
    EXPECT_NE(wrapped.find(L",\\\r\n  ab,"), std::wstring::npos) << ToUtf8(wrapped);
}

TEST(RegFile, FileIsUtf16WithByteOrderMarkAndHeader)
{
    // Each change holds the key path, whether the whole key goes, the values to set and the names
    // of values to delete.
    RegChanges changes = {{L"HKEY_CLASSES_ROOT\\mplayer.avi", true, {}, {}},
                          {L"HKEY_CLASSES_ROOT\\.avi", false, {{L"", 1, Utf16(L"aviFile")}}, {L"mplayer backup"}}};
    const std::wstring text = RegFileText(changes);
    // Deleted values are written before set ones, although the change lists them the other way
    // round.
    EXPECT_EQ(text, L"Windows Registry Editor Version 5.00\r\n\r\n[-HKEY_CLASSES_ROOT\\mplayer.avi]\r\n\r\n"
                    L"[HKEY_CLASSES_ROOT\\.avi]\r\n\"mplayer backup\"=-\r\n@=\"aviFile\"\r\n");
    const std::string bytes = RegFileBytes(L"W\u4E2D");
    // The length 6 is needed because the literal holds a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(bytes, std::string("\xFF\xFEW\0\x2D\x4E", 6));
}

// Whatever a sandboxed change does, its .reg text does to the original.
TEST(RegistrySandbox, ChangesReplayedOnTheOriginalGiveTheSandboxsResult)
{
    MemoryRegistry original;
    WriteRaw(original, RegRoot::ClassesRoot, L".avi", L"", kRegSz, Utf16(L"aviFile"));
    WriteRaw(original, RegRoot::ClassesRoot, L".avi", L"gone", kRegDword, {1, 0, 0, 0});
    WriteRaw(original, RegRoot::ClassesRoot, L"mplayer.avi\\shell\\play\\command", L"", kRegSz, Utf16(L"x"));
    // Not copied into the sandbox, so it must stay out of the export and survive the replay.
    WriteRaw(original, RegRoot::ClassesRoot, L"other", L"", kRegSz, Utf16(L"untouched"));
    WriteRaw(original, RegRoot::CurrentUser, L"Software\\A", L"v", kRegSz, Utf16(L"keep"));

    RegistrySandbox sandbox(original);
    ASSERT_TRUE(sandbox.CopyTree(RegRoot::ClassesRoot, L".avi"));
    ASSERT_TRUE(sandbox.CopyTree(RegRoot::ClassesRoot, L"mplayer.avi"));
    // This key and "missing" do not exist in the original. Copying them still succeeds, and what
    // is written below them later has to come out as new keys.
    ASSERT_TRUE(sandbox.CopyTree(RegRoot::CurrentUser, L"Software\\A\\B\\C"));
    ASSERT_TRUE(sandbox.CopyTree(RegRoot::ClassesRoot, L"missing"));
    // What was copied before Start is the baseline, so the list of changes is still empty right
    // after it.
    sandbox.Start();
    EXPECT_TRUE(sandbox.Changes().empty());

    RegistryStore& s = sandbox.Store();
    WriteRaw(s, RegRoot::ClassesRoot, L".avi", L"", kRegSz, Utf16(L"mplayer.avi"));
    WriteRaw(s, RegRoot::ClassesRoot, L".avi", L"mplayer backup", kRegSz, Utf16(L"aviFile"));
    DeleteTree(s, RegRoot::ClassesRoot, L"mplayer.avi\\shell\\play");
    WriteRaw(s, RegRoot::ClassesRoot, L"mplayer.avi\\DefaultIcon", L"", kRegSz, Utf16(L"i,1"));
    WriteRaw(s, RegRoot::CurrentUser, L"Software\\A\\B\\C\\OpenWithProgids", L"mplayer.avi", kRegNone, {});
    WriteRaw(s, RegRoot::ClassesRoot, L"missing\\sub", L"", kRegSz, {});
    {
        StoreKey key(s);
        ASSERT_EQ(s.OpenKey(RegRoot::ClassesRoot, L".avi", RegAccess::Write, key.put()), kRegOk);
        s.DeleteValue(key.get(), L"gone");
    }
    const std::wstring text = RegFileText(sandbox.Changes());
    // The key was deleted through ClassesRoot, yet the export names the machine branch behind it.
    EXPECT_NE(text.find(L"[-HKEY_LOCAL_MACHINE\\Software\\Classes\\mplayer.avi\\shell\\play]"), std::wstring::npos)
        << ToUtf8(text);
    // Deleting play takes its subkeys along, so command gets no line of its own.
    EXPECT_EQ(text.find(L"mplayer.avi\\shell\\play\\command]"), std::wstring::npos);
    EXPECT_EQ(text.find(L"other"), std::wstring::npos);

    // Must be built before the replay alters the original. It joins the original's entries outside
    // the copied trees, here "other" and the values directly in Software\A, with everything now in
    // the sandbox.
    const Snapshot expected = [&] {
        Snapshot all = TakeSnapshot(original);
        // The loop header has no increment because erase already returns the next entry.
        for (auto it = all.begin(); it != all.end();)
            it = it->first.starts_with(L"HKCR\\OTHER") || it->first.starts_with(L"HKCU\\SOFTWARE\\A\\:") ? std::next(it)
                                                                                                      : all.erase(it);
        const Snapshot changed = TakeSnapshot(s);
        all.insert(changed.begin(), changed.end());
        return all;
    }();
    ASSERT_TRUE(ApplyRegText(original, text)) << ToUtf8(text);
    const Snapshot replayed = TakeSnapshot(original);
    EXPECT_EQ(expected, replayed) << DescribeDifference(expected, replayed);
}
