// The walk's registry session on both stores: what it keeps open and what it
// remembers must never make an answer differ from the registry's own. Keys
// deleted and created again within one walk, keys another program deletes
// under its open handles, a failing call in the middle, enumeration after
// writes, the class keys seen through several roots, both views of HKLM, and
// no write made where the value already holds the bytes.
#include <gtest/gtest.h>

#include <optional>

#include "FaultyStore.h"
#include "StoreTest.h"
#include "assoc/CReg.h"
#include "assoc/MemoryRegistry.h"
#include "assoc/RegistryWalk.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const std::wstring kKey = L"mplayer.walk";

class RegistryWalkTest : public StoreTest {
protected:
    std::optional<std::wstring> Text(RegistryStore& through, RegRoot root, const std::wstring& path,
                                     const std::wstring& name = L"")
    {
        CReg reg(through);
        if (!reg.QueryString(root, path, name))
            return std::nullopt;
        return reg.Text();
    }
    std::vector<std::wstring> ValueNames(RegistryStore& through, RegRoot root, const std::wstring& path)
    {
        std::vector<std::wstring> names;
        StoreKey key(through);
        if (through.OpenKey(root, path, RegAccess::Read, key.put()) != kRegOk)
            return names;
        std::wstring name;
        for (std::uint32_t i = 0; through.EnumValue(key.get(), i, &name) == kRegOk; ++i)
            names.push_back(name);
        return names;
    }
    std::vector<std::wstring> SubkeyNames(RegistryStore& through, RegRoot root, const std::wstring& path)
    {
        std::vector<std::wstring> names;
        StoreKey key(through);
        if (through.OpenKey(root, path, RegAccess::Read, key.put()) != kRegOk)
            return names;
        std::wstring name;
        for (std::uint32_t i = 0; through.EnumKey(key.get(), i, &name) == kRegOk; ++i)
            names.push_back(name);
        return names;
    }
    void ExpectAllClosed()
    {
        if (const auto* memory = dynamic_cast<MemoryRegistry*>(&store())) {
            EXPECT_EQ(memory->OpenHandleCount(), 0u);
        }
    }
};
BRELLIN_INSTANTIATE_FOR_STORES(RegistryWalkTest);

TEST_P(RegistryWalkTest, AKeyDeletedAndCreatedAgainIsNewWithinTheWalk)
{
    {
        RegistryWalk walk(store());
        CReg reg(walk);
        ASSERT_TRUE(reg.SetString(kKey + L"\\shell", L"", L"open"));
        ASSERT_TRUE(reg.SetString(kKey, L"old", L"1"));
        ASSERT_EQ(Text(walk, RegRoot::ClassesRoot, kKey, L"old"), L"1");
        ASSERT_TRUE(reg.DeleteClassKey(kKey, L"shell"));
        ASSERT_TRUE(reg.DeleteClassKey(L"", kKey));
        EXPECT_FALSE(KeyExists(walk, RegRoot::ClassesRoot, kKey));
        EXPECT_FALSE(KeyExists(walk, RegRoot::ClassesRoot, kKey + L"\\shell"));
        // Created again: none of the old values, and a value set as it was is written.
        ASSERT_TRUE(reg.SetString(kKey, L"new", L"2"));
        EXPECT_EQ(Text(walk, RegRoot::ClassesRoot, kKey, L"old"), std::nullopt);
        EXPECT_EQ(ValueNames(walk, RegRoot::ClassesRoot, kKey), std::vector<std::wstring>{L"new"});
        EXPECT_TRUE(SubkeyNames(walk, RegRoot::ClassesRoot, kKey).empty());
        ASSERT_TRUE(reg.SetString(kKey, L"old", L"1"));
        EXPECT_EQ(reg.FirstRefusal(), kRegOk);
    }
    EXPECT_EQ(ValueNames(store(), RegRoot::ClassesRoot, kKey), (std::vector<std::wstring>{L"new", L"old"}));
    EXPECT_FALSE(KeyExists(store(), RegRoot::ClassesRoot, kKey + L"\\shell"));
    ExpectAllClosed();
}

// Another program deletes keys the walk holds open. What the walk has read it
// remembers; every key it opens from then on, every deletion and every write
// answers as on a registry where the keys were never there.
TEST_P(RegistryWalkTest, AKeyAnotherProgramDeletesAnswersAsTheRegistryDoes)
{
    RegistryWalk walk(store());
    CReg reg(walk);
    ASSERT_TRUE(reg.SetString(kKey + L"\\DefaultIcon", L"", L"icon"));
    ASSERT_TRUE(reg.SetString(kKey, L"", L"described"));
    ASSERT_EQ(Text(walk, RegRoot::ClassesRoot, kKey), L"described");
    DeleteTree(store(), RegRoot::ClassesRoot, kKey);

    EXPECT_FALSE(KeyExists(walk, RegRoot::ClassesRoot, kKey + L"\\DefaultIcon"));
    EXPECT_FALSE(reg.DeleteClassValue(kKey, L""));
    EXPECT_FALSE(reg.DeleteClassKey(kKey, L"DefaultIcon"));
    // A write goes where it would on a registry without the key: it is created.
    EXPECT_TRUE(reg.SetString(kKey, L"", L"again"));
    EXPECT_EQ(reg.FirstRefusal(), kRegOk);
    EXPECT_EQ(Text(store(), RegRoot::ClassesRoot, kKey), L"again");
    EXPECT_FALSE(KeyExists(store(), RegRoot::ClassesRoot, kKey + L"\\DefaultIcon"));

    // Deleted under a key that the walk has read and holds open for writing.
    ASSERT_EQ(Text(walk, RegRoot::ClassesRoot, kKey), L"again");
    DeleteTree(store(), RegRoot::ClassesRoot, kKey);
    EXPECT_TRUE(reg.SetString(kKey, L"", L"once more"));
    EXPECT_EQ(Text(store(), RegRoot::ClassesRoot, kKey), L"once more");
    EXPECT_TRUE(reg.SetString(kKey, L"second", L"2"));
    EXPECT_EQ(Text(store(), RegRoot::ClassesRoot, kKey, L"second"), L"2");
    EXPECT_EQ(reg.FirstRefusal(), kRegOk);
}

// The first call of a kind after the key was read fails: the walk must give
// the result and the refusal that the old walk (every call passed on) gave,
// and must not remember the failure as written or as refused.
TEST_P(RegistryWalkTest, AFailingCallSurfacesAsBeforeAndIsNotRemembered)
{
    struct Outcome {
        bool result = false;
        long refusal = kRegOk;
        std::optional<std::wstring> stored;
        bool operator==(const Outcome&) const = default;
    };
    const auto run = [&](StoreOp failing, bool present, WalkCache cache) {
        DeleteTree(store(), RegRoot::ClassesRoot, kKey);
        if (present)
            CReg(store()).SetString(kKey, L"", L"before");
        FaultyStore faulty(store());
        bool armed = false;
        faulty.before = [&](const StoreCall& call) {
            if (armed && call.op == failing && faulty.failAt == 0)
                faulty.failAt = call.index;
        };
        RegistryWalk walk(faulty, WalkAccess::Write, cache);
        CReg reg(walk);
        reg.QueryString(kKey, L"");
        armed = true;
        Outcome o;
        o.result = reg.SetString(kKey, L"", L"text");
        o.refusal = reg.FirstRefusal();
        o.stored = Text(store(), RegRoot::ClassesRoot, kKey);
        faulty.before = nullptr;
        faulty.failAt = 0;
        EXPECT_TRUE(reg.SetString(kKey, L"", L"text"));
        EXPECT_EQ(Text(store(), RegRoot::ClassesRoot, kKey), L"text");
        return o;
    };
    int refused = 0;
    for (const StoreOp failing : {StoreOp::SetValue, StoreOp::Open, StoreOp::Create}) {
        for (const bool present : {false, true}) {
            const Outcome before = run(failing, present, WalkCache::Off);
            const Outcome now = run(failing, present, WalkCache::On);
            EXPECT_TRUE(before == now) << "failing " << static_cast<int>(failing) << (present ? ", present" : "")
                                       << ": " << now.result << "/" << now.refusal << " where it was "
                                       << before.result << "/" << before.refusal;
            refused += now.refusal != kRegOk;
        }
    }
    EXPECT_GT(refused, 0);
}

TEST_P(RegistryWalkTest, EnumerationAfterWritesShowsTheRegistry)
{
    RegistryWalk walk(store());
    CReg reg(walk);
    ASSERT_TRUE(reg.SetString(kKey, L"a", L"1"));
    ASSERT_TRUE(reg.SetString(kKey, L"b", L"2"));
    ASSERT_TRUE(reg.SetString(kKey + L"\\x", L"", L"3"));
    ASSERT_TRUE(reg.SetString(kKey + L"\\y", L"", L"4"));
    ASSERT_TRUE(reg.DeleteClassValue(kKey, L"a"));
    ASSERT_TRUE(reg.SetString(kKey, L"c", L"5"));
    ASSERT_TRUE(reg.DeleteClassKey(kKey, L"x"));
    EXPECT_EQ(ValueNames(walk, RegRoot::ClassesRoot, kKey), ValueNames(store(), RegRoot::ClassesRoot, kKey));
    EXPECT_EQ(ValueNames(walk, RegRoot::ClassesRoot, kKey), (std::vector<std::wstring>{L"b", L"c"}));
    EXPECT_EQ(SubkeyNames(walk, RegRoot::ClassesRoot, kKey), std::vector<std::wstring>{L"y"});
    EXPECT_FALSE(reg.IsEmptyClassKey(kKey));
    ASSERT_TRUE(reg.DeleteClassKey(kKey, L"y"));
    ASSERT_TRUE(reg.DeleteClassValue(kKey, L"b"));
    ASSERT_TRUE(reg.DeleteClassValue(kKey, L"c"));
    EXPECT_TRUE(reg.IsEmptyClassKey(kKey));
    EXPECT_TRUE(CReg(store()).IsEmptyClassKey(kKey));
}

// A class key written through one root and read through another: HKEY_CLASSES_ROOT
// and the machine's Software\Classes are one key wherever the registry does not
// merge; where it does, the per-user key comes first.
TEST_P(RegistryWalkTest, AClassKeyReadThroughAnotherRootShowsTheWrite)
{
    RegistryWalk walk(store());
    CReg classes(walk);
    ASSERT_TRUE(classes.SetString(kKey, L"", L"through the class root"));
    ASSERT_EQ(Text(walk, RegRoot::LocalMachine, L"Software\\Classes\\" + kKey), L"through the class root");
    CReg machine(walk, MachineOwnClassRoot());
    ASSERT_TRUE(machine.SetString(kKey, L"", L"through the machine's classes"));
    EXPECT_EQ(Text(walk, RegRoot::ClassesRoot, kKey), L"through the machine's classes");
    CReg user(walk, ClassRootOf(AssocScope::User));
    ASSERT_TRUE(user.SetString(kKey, L"", L"per user"));
    const std::optional<std::wstring> shown = Text(walk, RegRoot::ClassesRoot, kKey);
    EXPECT_EQ(shown, Text(store(), RegRoot::ClassesRoot, kKey));
    EXPECT_EQ(shown, walk.MergesClassesRoot() ? L"per user" : L"through the machine's classes");
    // Deleting the per-user key shows the machine's again where they merge.
    ASSERT_TRUE(user.DeleteClassKey(L"", kKey));
    EXPECT_EQ(Text(walk, RegRoot::ClassesRoot, kKey), L"through the machine's classes");
    EXPECT_TRUE(KeyExists(walk, RegRoot::ClassesRoot, kKey));
}

TEST_P(RegistryWalkTest, TheTwoViewsOfTheMachineSoftwareStayApart)
{
    const std::wstring view64 = L"Software\\MPlayer\\WalkTest", view32 = L"Software\\Wow6432Node\\MPlayer\\WalkTest";
    {
        RegistryWalk walk(store());
        CReg reg(walk);
        ASSERT_TRUE(reg.QueryString(RegRoot::LocalMachine, view64, L"") == false);
        StoreKey key(walk);
        ASSERT_EQ(walk.CreateKey(RegRoot::LocalMachine, view32, key.put()), kRegOk);
        // The registry reads text one unit past the size.
        const std::vector<std::uint8_t> bytes = {'3', 0, '2', 0, 0xFF, 0xFF};
        ASSERT_EQ(walk.SetValue(key.get(), L"", kRegSz, bytes.data(), 4), kRegOk);
        key.reset();
        EXPECT_FALSE(KeyExists(walk, RegRoot::LocalMachine, view64));
        EXPECT_EQ(Text(walk, RegRoot::LocalMachine, view32), L"32");
    }
    EXPECT_FALSE(KeyExists(store(), RegRoot::LocalMachine, view64));
    EXPECT_EQ(Text(store(), RegRoot::LocalMachine, view32), L"32");
    DeleteTree(store(), RegRoot::LocalMachine, L"Software\\Wow6432Node\\MPlayer");
}

TEST_P(RegistryWalkTest, DeletingATreeWhoseSubkeysAreHeldOpen)
{
    RegistryWalk walk(store());
    CReg reg(walk);
    ASSERT_TRUE(reg.SetString(kKey + L"\\shell\\open\\command", L"", L"run"));
    StoreKey held(walk);
    ASSERT_EQ(walk.OpenKey(RegRoot::ClassesRoot, kKey + L"\\shell\\open\\command", RegAccess::Read, held.put()),
              kRegOk);
    ASSERT_EQ(Text(walk, RegRoot::ClassesRoot, kKey + L"\\shell\\open\\command"), L"run");
    for (const wchar_t* leaf : {L"\\shell\\open\\command", L"\\shell\\open", L"\\shell"}) {
        const std::wstring path = kKey + leaf;
        const size_t slash = path.rfind(L'\\');
        ASSERT_TRUE(reg.DeleteClassKey(path.substr(0, slash), path.substr(slash + 1)));
    }
    // The caller's handle now names a deleted key, as the registry's would.
    std::uint32_t size = 0;
    EXPECT_NE(walk.QueryValue(held.get(), L"", nullptr, nullptr, &size), kRegOk);
    held.reset();
    EXPECT_FALSE(KeyExists(walk, RegRoot::ClassesRoot, kKey + L"\\shell\\open\\command"));
    EXPECT_EQ(Text(walk, RegRoot::ClassesRoot, kKey + L"\\shell\\open\\command"), std::nullopt);
    ASSERT_TRUE(reg.SetString(kKey + L"\\shell\\open\\command", L"", L"again"));
    EXPECT_EQ(Text(store(), RegRoot::ClassesRoot, kKey + L"\\shell\\open\\command"), L"again");
}

// Each key opened once, and a value read once and written only where it differs.
TEST_P(RegistryWalkTest, OneOpeningPerKeyAndNoWriteOfWhatIsThere)
{
    CReg(store()).SetString(kKey, L"", L"same");
    FaultyStore counting(store());
    {
        RegistryWalk walk(counting);
        CReg reg(walk);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(reg.QueryString(kKey, L""));
            ASSERT_TRUE(reg.QueryString(kKey, L"other") == false);
            ASSERT_TRUE(reg.SetString(kKey, L"", L"same"));
        }
        ASSERT_TRUE(reg.SetString(kKey, L"", L"changed"));
        ASSERT_TRUE(reg.SetString(kKey, L"", L"changed"));
        ASSERT_TRUE(reg.SetUserEmptyValue(L"Software\\WalkTest", L"mplayer.walk"));
    }
    int opens = 0, sets = 0, queries = 0;
    for (const StoreCall& call : counting.calls) {
        opens += call.op == StoreOp::Open && call.path == kKey;
        sets += call.op == StoreOp::SetValue && call.path == kKey;
        queries += call.op == StoreOp::QueryValue;
    }
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(sets, 1);
    // The same bytes of another type are another value.
    {
        RegistryWalk walk(store());
        CReg reg(walk);
        ASSERT_TRUE(reg.SetUserEmptyValue(L"Software\\WalkTest", L"mplayer.walk"));
        ASSERT_TRUE(reg.QueryString(RegRoot::CurrentUser, L"Software\\WalkTest", L"mplayer.walk"));
        ASSERT_EQ(walk.SetValueAt(RegRoot::CurrentUser, L"Software\\WalkTest", L"mplayer.walk", kRegSz, nullptr, 0),
                  kRegOk);
    }
    CReg check(store());
    ASSERT_TRUE(check.QueryString(RegRoot::CurrentUser, L"Software\\WalkTest", L"mplayer.walk"));
    EXPECT_EQ(check.Type(), kRegSz);
    DeleteTree(store(), RegRoot::CurrentUser, L"Software\\WalkTest");
    ExpectAllClosed();
}

// A write below a key the walk does not know creates that key first, on its
// own: the registry then makes one key, not every key of the path again. A
// key the walk has made new has nothing below it, and nothing is looked for.
TEST_P(RegistryWalkTest, AKeyMadeNewIsKnownEmptyBelow)
{
    const std::wstring explorer = L"Software\\WalkTest\\.walk";
    FaultyStore counting(store());
    {
        RegistryWalk walk(counting);
        CReg reg(walk);
        ASSERT_TRUE(reg.SetUserEmptyValue(explorer + L"\\OpenWithProgids", kKey));
        const size_t afterWrite = counting.calls.size();
        EXPECT_FALSE(reg.DeleteKey(RegRoot::CurrentUser, explorer, L"UserChoice"));
        EXPECT_FALSE(KeyExists(walk, RegRoot::CurrentUser, explorer + L"\\OpenWithList"));
        EXPECT_EQ(counting.calls.size(), afterWrite);
        EXPECT_EQ(reg.FirstRefusal(), kRegOk);
    }
    std::vector<std::wstring> created;
    for (const StoreCall& call : counting.calls)
        if (call.op == StoreOp::Create && call.root == RegRoot::CurrentUser)
            created.push_back(call.path);
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(created.front(), explorer);
    EXPECT_EQ(ValueNames(store(), RegRoot::CurrentUser, explorer + L"\\OpenWithProgids"),
              std::vector<std::wstring>{kKey});
    EXPECT_EQ(SubkeyNames(store(), RegRoot::CurrentUser, explorer), std::vector<std::wstring>{L"OpenWithProgids"});
    DeleteTree(store(), RegRoot::CurrentUser, L"Software\\WalkTest");
    ExpectAllClosed();
}

} // namespace
