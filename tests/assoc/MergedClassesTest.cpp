// The in-memory registry's model of Windows' merged HKEY_CLASSES_ROOT, the
// standard user's refusals, and the choice of the association's scope.
#include <gtest/gtest.h>

#include "TestRegistry.h"
#include "assoc/AssocScope.h"
#include "assoc/MemoryRegistry.h"
#include "assoc/RegText.h"
#include "base/Strings.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Both trees use the same subpath, so only the root passed along with it, CurrentUser or
// LocalMachine, tells them apart. The trailing backslash lets a key name be appended directly.
const std::wstring kUserClasses = L"Software\\Classes\\";
const std::wstring kMachineClasses = L"Software\\Classes\\";

TEST(AssocScopeChoice, SettingTextAndMachineRights)
{
    // A scope's name wins whatever the rights are, while other text follows canWriteMachine. The
    // telling rows are those where the two rules disagree: "USER" with machine rights must give
    // User, which shows that case is ignored, and "machine,user" without rights must give User,
    // which shows that a matching beginning is not enough.
    struct Case {
        const wchar_t* setting;
        bool canWriteMachine;
        AssocScope scope;
    } cases[] = {
        {L"machine", true, AssocScope::Machine}, {L"machine", false, AssocScope::Machine},
        {L"user", true, AssocScope::User},       {L"user", false, AssocScope::User},
        {L"auto", true, AssocScope::Machine},    {L"auto", false, AssocScope::User},
        {L"", true, AssocScope::Machine},        {L"", false, AssocScope::User},
        {L"USER", true, AssocScope::User},       {L"Machine", false, AssocScope::Machine},
        {L"users", true, AssocScope::Machine},   {L"users", false, AssocScope::User},
        {L"machine,user", false, AssocScope::User}, {L"0", true, AssocScope::Machine},
    };
    // Anything not exactly a scope's name is "auto".
    for (const Case& c : cases)
        EXPECT_EQ(ChooseAssocScope(c.setting, c.canWriteMachine), c.scope)
            << ToUtf8(c.setting) << " " << c.canWriteMachine;
}

TEST(AssocScopeChoice, AutoAsksWhetherMachineClassesCanBeChanged)
{
    MemoryRegistry admin;
    EXPECT_TRUE(CanWriteMachineClasses(admin));
    EXPECT_EQ(DecideAssocScope(admin, L""), AssocScope::Machine);
    EXPECT_EQ(DecideAssocScope(admin, L"user"), AssocScope::User);

    // A new MemoryRegistry starts out elevated, as the first half relies on, so the standard user
    // has to be switched on explicitly.
    MemoryRegistry standardUser;
    standardUser.SetElevated(false);
    EXPECT_FALSE(CanWriteMachineClasses(standardUser));
    EXPECT_EQ(DecideAssocScope(standardUser, L"auto"), AssocScope::User);
    // An explicit "machine" is kept even though this user cannot write there; only the automatic
    // choice falls back to User.
    EXPECT_EQ(DecideAssocScope(standardUser, L"machine"), AssocScope::Machine);
    EXPECT_EQ(standardUser.OpenHandleCount(), 0u);
}

// Machine scope works through the merged ClassesRoot with paths unchanged, while User scope goes
// to CurrentUser with a prefix. An empty path must give the classes key itself, without a trailing
// backslash.
TEST(AssocScopeChoice, ClassRootsOfTheScopes)
{
    const ClassRoot machine = ClassRootOf(AssocScope::Machine);
    EXPECT_EQ(machine.root, RegRoot::ClassesRoot);
    EXPECT_EQ(machine.PathOf(L".avi"), L".avi");
    EXPECT_EQ(machine.PathOf(L""), L"");
    const ClassRoot user = ClassRootOf(AssocScope::User);
    EXPECT_EQ(user.root, RegRoot::CurrentUser);
    EXPECT_EQ(user.PathOf(L"mplayer.avi\\shell"), L"Software\\Classes\\mplayer.avi\\shell");
    EXPECT_EQ(user.PathOf(L""), L"Software\\Classes");
}

// Each test gets its own registry, elevated at first. PutUser and PutMachine fill the two
// underlying trees directly, so that a test can then look at or change them through ClassesRoot
// and see which tree was affected.
class MergedClasses : public ::testing::Test {
protected:
    void PutUser(const std::wstring& key, const std::wstring& text)
    {
        WriteRaw(reg, RegRoot::CurrentUser, kUserClasses + key, L"", kRegSz, Utf16(text));
    }
    // Needs an elevated registry, so machine keys have to be placed before SetElevated(false).
    void PutMachine(const std::wstring& key, const std::wstring& text)
    {
        WriteRaw(reg, RegRoot::LocalMachine, kMachineClasses + key, L"", kRegSz, Utf16(text));
    }
    // Failures come back as text too: a missing key or value reads as "<2>", which stays distinct
    // from a value that exists but is empty.
    std::wstring Read(RegRoot root, const std::wstring& path)
    {
        const RawValue v = ReadRaw(reg, root, path, L"");
        return v.rc == kRegOk ? RegBytesToText(v.bytes.data(), static_cast<std::uint32_t>(v.bytes.size()))
                              : L"<" + std::to_wstring(v.rc) + L">";
    }
    long SetThroughClassesRoot(const std::wstring& key, const std::wstring& text)
    {
        StoreKey k(reg);
        long rc = reg.OpenKey(RegRoot::ClassesRoot, key, RegAccess::Write, k.put());
        // Only a missing key leads to creation. Any other failure, such as a denied open, is
        // returned as it is, so the tests see the refusal itself.
        if (rc == kRegNotFound)
            rc = reg.CreateKey(RegRoot::ClassesRoot, key, k.put());
        if (rc != kRegOk)
            return rc;
        const std::vector<std::uint8_t> bytes = TextToRegBytes(text);
        return reg.SetValue(k.get(), L"", kRegSz, bytes.data(), RegTextByteCount(bytes));
    }

    MemoryRegistry reg;
};

TEST_F(MergedClasses, APerUserKeyHidesTheMachineKeyOfTheSameName)
{
    PutMachine(L".avi", L"aviFile");
    PutMachine(L"aviFile\\shell", L"open");
    PutUser(L"aviFile", L"user's avi");
    // This creates the per-user .mkv with a named value only, leaving it without a default. It
    // shows that hiding works by whole key, not value by value.
    WriteRaw(reg, RegRoot::CurrentUser, kUserClasses + L".mkv", L"other", kRegSz, Utf16(L"x"));
    PutMachine(L".mkv", L"mkvFile");

    EXPECT_EQ(Read(RegRoot::ClassesRoot, L".avi"), L"aviFile");
    EXPECT_EQ(Read(RegRoot::ClassesRoot, L"aviFile"), L"user's avi");
    // Below a per-user key a machine-wide subkey still shows.
    EXPECT_EQ(Read(RegRoot::ClassesRoot, L"aviFile\\shell"), L"open");
    // The per-user .mkv has no default: the machine's is hidden with it.
    EXPECT_EQ(Read(RegRoot::ClassesRoot, L".mkv"), L"<2>");

    const Snapshot merged = TakeTreeSnapshot(reg, RegRoot::ClassesRoot, L"", L"HKCR");
    // Labels are upper-cased, a value follows "\:" with its name, and "1:" is the type, kRegSz.
    // AVIFILE exists in both trees but is listed once, with the per-user default and the machine's
    // SHELL below it.
    const Snapshot expected = {
        {L"HKCR", L""},
        {L"HKCR\\.AVI", L""},
        {L"HKCR\\.AVI\\:", L"1:\"aviFile\""},
        {L"HKCR\\.MKV", L""},
        {L"HKCR\\.MKV\\:OTHER", L"1:\"x\""},
        {L"HKCR\\AVIFILE", L""},
        {L"HKCR\\AVIFILE\\:", L"1:\"user's avi\""},
        {L"HKCR\\AVIFILE\\SHELL", L""},
        {L"HKCR\\AVIFILE\\SHELL\\:", L"1:\"open\""},
    };
    EXPECT_EQ(merged, expected) << DescribeDifference(expected, merged);
    EXPECT_EQ(reg.OpenHandleCount(), 0u);
}

TEST_F(MergedClasses, WritesGoWhereTheKeyIs)
{
    PutMachine(L".avi", L"aviFile");
    PutUser(L"mplayer.avi", L"user's");

    EXPECT_EQ(SetThroughClassesRoot(L".avi", L"changed"), kRegOk);
    EXPECT_EQ(Read(RegRoot::LocalMachine, kMachineClasses + L".avi"), L"changed");
    EXPECT_EQ(SetThroughClassesRoot(L"mplayer.avi", L"changed too"), kRegOk);
    EXPECT_EQ(Read(RegRoot::CurrentUser, kUserClasses + L"mplayer.avi"), L"changed too");
    // The write must not have left a second copy in the machine tree.
    EXPECT_EQ(Read(RegRoot::LocalMachine, kMachineClasses + L"mplayer.avi"), L"<2>");
    // A new key below a per-user key is per-user; a new top key is machine-wide.
    EXPECT_EQ(SetThroughClassesRoot(L"mplayer.avi\\shell\\open\\command", L"cmd"), kRegOk);
    EXPECT_EQ(Read(RegRoot::CurrentUser, kUserClasses + L"mplayer.avi\\shell\\open\\command"), L"cmd");
    // Neither tree has .mkv yet, so this lands in the machine tree, which works only because the
    // registry is still elevated.
    EXPECT_EQ(SetThroughClassesRoot(L".mkv", L"mkvFile"), kRegOk);
    EXPECT_EQ(Read(RegRoot::LocalMachine, kMachineClasses + L".mkv"), L"mkvFile");

    // Deleting through the merged view takes the per-user key, which uncovers the machine's.
    PutMachine(L"aviFile", L"machine's");
    PutUser(L"aviFile", L"user's");
    // An empty subkey opens the merged root itself, since DeleteKey needs the handle of the parent
    // key.
    StoreKey root(reg);
    ASSERT_EQ(reg.OpenKey(RegRoot::ClassesRoot, L"", RegAccess::Write, root.put()), kRegOk);
    EXPECT_EQ(reg.DeleteKey(root.get(), L"aviFile"), kRegOk);
    EXPECT_EQ(Read(RegRoot::ClassesRoot, L"aviFile"), L"machine's");
}

TEST_F(MergedClasses, AStandardUserCannotChangeTheMachineTree)
{
    PutMachine(L".avi", L"aviFile");
    PutMachine(L"mplayer.mkv\\shell", L"open");
    PutUser(L"mplayer.avi", L"user's");
    // Taken after the setup and before the rights are dropped, so the later comparison covers just
    // the refused attempts.
    const Snapshot machineBefore = TakeTreeSnapshot(reg, RegRoot::LocalMachine, L"", L"HKLM");
    reg.SetElevated(false);

    // The three attempts cover an existing machine key, a new top key and a new key below a
    // machine key. None has a per-user key above it that could take the write.
    EXPECT_EQ(SetThroughClassesRoot(L".avi", L"mine"), kRegAccessDenied);
    EXPECT_EQ(SetThroughClassesRoot(L".new", L"mine"), kRegAccessDenied);
    EXPECT_EQ(SetThroughClassesRoot(L"mplayer.mkv\\shell\\open", L"mine"), kRegAccessDenied);
    StoreKey key(reg);
    EXPECT_EQ(reg.CreateKey(RegRoot::LocalMachine, kMachineClasses + L".x", key.put()), kRegAccessDenied);
    EXPECT_EQ(reg.OpenKey(RegRoot::LocalMachine, L"Software\\Classes", RegAccess::CreateAndSet, key.put()),
              kRegAccessDenied);
    // Opening for reading succeeds, so the refusal that follows comes from the deletion and not
    // from the open.
    ASSERT_EQ(reg.OpenKey(RegRoot::ClassesRoot, L"mplayer.mkv", RegAccess::Read, key.put()), kRegOk);
    EXPECT_EQ(reg.DeleteKey(key.get(), L"shell"), kRegAccessDenied);
    // Reading, and everything per-user, still work.
    EXPECT_EQ(Read(RegRoot::ClassesRoot, L".avi"), L"aviFile");
    EXPECT_EQ(SetThroughClassesRoot(L"mplayer.avi", L"still mine"), kRegOk);
    EXPECT_EQ(SetThroughClassesRoot(L"mplayer.avi\\DefaultIcon", L"icon"), kRegOk);
    EXPECT_EQ(Read(RegRoot::CurrentUser, kUserClasses + L"mplayer.avi\\DefaultIcon"), L"icon");

    // The handle to mplayer.mkv is still held here; without this reset the final count would be 1
    // instead of 0.
    key.reset();
    const Snapshot machineAfter = TakeTreeSnapshot(reg, RegRoot::LocalMachine, L"", L"HKLM");
    // Equal snapshots show that the refused calls left nothing half done, such as a key created
    // before its value was denied.
    EXPECT_EQ(machineBefore, machineAfter) << DescribeDifference(machineBefore, machineAfter);
    EXPECT_EQ(reg.OpenHandleCount(), 0u);
}

} // namespace
