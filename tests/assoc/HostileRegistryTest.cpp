// The probe and the registrations against registries that other programs (or
// accidents) left in odd shapes: default values of every type and of 0, 1 and
// 100,000 bytes, program keys with another program's subkeys, and keys that
// vanish between two steps. Nothing crashes, no key stays open, the previous
// handler comes back exactly, and nothing outside the tool's own keys goes.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "FaultyStore.h"
#include "OwnKeys.h"
#include "assoc/MemoryRegistry.h"
#include "assoc/RegText.h"
#include "base/Strings.h"
#include "session/Probe.h"

using namespace brellin;
using namespace brellin::test;

namespace {

constexpr std::uint32_t kRegExpandSz = 2, kRegBinary = 3, kRegMultiSz = 7, kRegQword = 11;

struct HostileValue {
    const char* what;
    std::uint32_t type;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<std::uint8_t> out;
    for (const int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

std::vector<std::uint8_t> Noise(size_t size)
{
    std::vector<std::uint8_t> out(size);
    std::uint32_t x = 12345;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return out;
}

std::vector<HostileValue> HostileValues()
{
    return {
        {"REG_SZ", kRegSz, Utf16(std::wstring(L"xFile") + L'\0')},
        {"REG_SZ without terminator", kRegSz, Utf16(L"xFile")},
        {"REG_SZ of 0 bytes", kRegSz, {}},
        {"REG_SZ of 1 byte", kRegSz, Bytes({0x41})},
        {"REG_SZ of 3 bytes", kRegSz, Bytes({0x41, 0, 0x42})},
        {"REG_SZ with a NUL inside", kRegSz, Utf16(std::wstring(L"ab\0cd\0", 6))},
        {"REG_SZ of 100,000 bytes", kRegSz, Utf16(std::wstring(50000, L'h'))},
        {"REG_EXPAND_SZ", kRegExpandSz, Utf16(std::wstring(L"%SystemRoot%\\x.exe") + L'\0')},
        {"REG_MULTI_SZ", kRegMultiSz, Utf16(std::wstring(L"a\0b\0\0", 5))},
        {"REG_DWORD", kRegDword, Bytes({1, 0, 0, 0})},
        {"REG_DWORD of 0 bytes", kRegDword, {}},
        {"REG_QWORD", kRegQword, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"REG_BINARY", kRegBinary, Bytes({0x00, 0x6D, 0xFF, 0x00, 0x12})},
        {"REG_BINARY of 1 byte", kRegBinary, Bytes({0})},
        {"REG_BINARY of 100,000 bytes", kRegBinary, Noise(100000)},
        {"REG_NONE of 0 bytes", kRegNone, {}},
        {"type 0x1234", 0x1234, Bytes({1, 2, 3})},
    };
}

class HostileRegistry : public EngineTest {
protected:
    void Fresh()
    {
        TearDown();
        SetUp();
    }
    void PutValue(const std::wstring& path, const std::wstring& name, const HostileValue& v)
    {
        WriteRaw(store(), RegRoot::ClassesRoot, path, name, v.type, v.bytes);
    }
    // Other programs' entries around ".x", which must all survive.
    void Neighbours()
    {
        PutTexts(store(), RegRoot::ClassesRoot, L"",
                 {{L".x", L"Content Type", L"video/x-test"}, {L".x\\OpenWithList\\other.exe", L"", L""},
                  {L"xFile\\shell\\open\\command", L"", L"other.exe \"%1\""}},
                 Terminator::Counted);
        WriteRaw(store(), RegRoot::CurrentUser, kExplorer + L"x\\OpenWithProgids", L"otherApp.x", kRegNone, {});
        PutTexts(store(), RegRoot::CurrentUser, kExplorer, {{L"x\\UserChoice", L"Progid", L"otherApp.x"}});
    }
    // Every key opened was closed again (the in-memory registry counts them).
    void ExpectNoOpenKeys(const std::string& what)
    {
        if (const auto* memory = dynamic_cast<MemoryRegistry*>(&store())) {
            EXPECT_EQ(memory->OpenHandleCount(), 0u) << what;
        }
    }

    const OwnKeys own{{L"x"}};
};
BRELLIN_INSTANTIATE_FOR_STORES(HostileRegistry);

TEST_P(HostileRegistry, ProbeReadsAnyDefaultValue)
{
    for (const HostileValue& v : HostileValues()) {
        Fresh();
        IconLibraryDetection detection;
        PutValue(L".x", L"", v); // the probe looks at the program key only
        EXPECT_FALSE(ProbeAssociation(store(), L"x", detection)) << v.what;

        PutValue(L"mplayer.x", L"", v);
        PutValue(L"mplayer.x\\DefaultIcon", L"", v);
        EXPECT_TRUE(ProbeAssociation(store(), L"x", detection)) << v.what;
        EXPECT_TRUE(detection.m_iconLibraryDetected) << v.what;
        EXPECT_EQ(detection.m_iconLibrary,
                  IconLibraryNameOf(RegBytesToText(v.bytes.data(), static_cast<std::uint32_t>(v.bytes.size()))))
            << v.what;
        ExpectNoOpenKeys(v.what);
    }
    // A DefaultIcon path of 100,000 bytes is read to its end.
    Fresh();
    IconLibraryDetection detection;
    Put(L"mplayer.x", L"", L"X");
    Put(L"mplayer.x\\DefaultIcon", L"", L"C:\\" + std::wstring(49980, L'p') + L"\\micons2.dll,3");
    EXPECT_TRUE(ProbeAssociation(store(), L"x", detection));
    EXPECT_EQ(detection.m_iconLibrary, L"micons2.dll");
}

// The program key vanishes before each of the probe's operations in turn.
TEST_P(HostileRegistry, ProbeOfAVanishingProgramKey)
{
    auto prepare = [&] {
        Put(L"mplayer.x", L"", L"X");
        Put(L"mplayer.x\\DefaultIcon", L"", L"C:\\P\\skin\\micons2.dll,3");
    };
    prepare();
    FaultyStore trace(store());
    IconLibraryDetection healthy;
    ASSERT_TRUE(ProbeAssociation(trace, L"x", healthy));
    int lastOnDefault = 0, lastOnIcon = 0;
    for (const StoreCall& call : trace.calls)
        (call.path == L"mplayer.x" ? lastOnDefault : lastOnIcon) = call.index;

    for (int i = 1; i <= trace.OperationCount(); ++i) {
        const std::string what = "vanishing before operation " + std::to_string(i);
        Fresh();
        prepare();
        FaultyStore faulty(store());
        faulty.before = [&](const StoreCall& call) {
            if (call.index == i)
                DeleteTree(store(), RegRoot::ClassesRoot, L"mplayer.x");
        };
        IconLibraryDetection detection;
        EXPECT_EQ(ProbeAssociation(faulty, L"x", detection), i > lastOnDefault) << what;
        EXPECT_EQ(detection.m_iconLibrary, i > lastOnIcon ? L"micons2.dll" : L"micons.dll") << what;
        ExpectNoOpenKeys(what);
    }
}

// Whatever the type and size of the previous default, an association and an
// un-association give it back byte for byte, and leave the rest as it was.
TEST_P(HostileRegistry, EveryKindOfPreviousDefaultComesBackExactly)
{
    for (const HostileValue& v : HostileValues()) {
        for (const Row row : kRows) {
            const std::string what = std::string(v.what) + ", " + NameOf(row);
            Fresh();
            Neighbours();
            PutValue(L".x", L"", v);
            Snapshot before = own.Outside(TakeSnapshot(store(), SnapshotText::Exact));
            before.erase(OwnKeys::UserChoiceKey(L"x")); // deleted on purpose: it would override the association
            before.erase(OwnKeys::UserChoiceKey(L"x") + L"\\:PROGID");

            ASSERT_TRUE(Register(store(), row, L"x", true)) << what;
            EXPECT_EQ(Get(L".x"), L"mplayer.x") << what;
            Register(store(), row, L"x", false);

            const RawValue restored = ReadRaw(store(), RegRoot::ClassesRoot, L".x", L"");
            EXPECT_EQ(restored.rc, kRegOk) << what;
            EXPECT_EQ(restored.type, v.type) << what;
            EXPECT_TRUE(restored.bytes == v.bytes) << what << ": " << restored.bytes.size() << " bytes instead of "
                                                   << v.bytes.size();
            const Snapshot after = own.Outside(TakeSnapshot(store(), SnapshotText::Exact));
            EXPECT_EQ(before, after) << what << "\n" << DescribeDifference(before, after);
            EXPECT_FALSE(HasKey(L"mplayer.x")) << what;
            ExpectNoOpenKeys(what);
        }
    }
}

// Another program's verbs, handlers and values inside the program key keep
// it alive; they survive, and the tool's own leaves go where they can.
TEST_P(HostileRegistry, AnotherProgramsPartsOfTheProgramKeySurvive)
{
    const std::vector<std::pair<std::wstring, std::wstring>> foreign = {
        {L"mplayer.x\\shell\\edit\\command", L"editor.exe \"%1\""},
        {L"mplayer.x\\shell\\open\\ddeexec", L"[open(\"%1\")]"},
        {L"mplayer.x\\shellex\\ContextMenuHandlers\\other", L"{00000000-0000-0000-0000-000000000001}"},
        {L"mplayer.x\\DefaultIcon\\other", L"other.dll,1"},
    };
    for (const Row row : kRows) {
        const std::string what = NameOf(row);
        Fresh();
        Neighbours();
        Put(L".x", L"", L"xFile");
        for (const auto& [path, text] : foreign)
            Put(path, L"", text);
        Put(L"mplayer.x", L"EditFlags", L"other");
        const Snapshot before = TakeSnapshot(store());

        ASSERT_TRUE(Register(store(), row, L"x", true)) << what;
        EXPECT_TRUE(Get(L"mplayer.x\\shell\\open\\command").has_value()) << what;
        Register(store(), row, L"x", false);

        for (const auto& [path, text] : foreign)
            EXPECT_EQ(Get(path), text) << what << " " << ToUtf8(path);
        EXPECT_EQ(Get(L"mplayer.x", L"EditFlags"), L"other") << what;
        EXPECT_FALSE(HasKey(L"mplayer.x\\shell\\open\\command")) << what;
        EXPECT_FALSE(HasKey(L"mplayer.x\\shell\\play")) << what;
        EXPECT_EQ(Get(L".x"), L"xFile") << what;
        EXPECT_EQ(Get(L".x", L"mplayer backup"), std::nullopt) << what;
        // Nothing outside the program key changed but the UserChoice.
        Snapshot expected = own.Outside(before), after = own.Outside(TakeSnapshot(store()));
        expected.erase(OwnKeys::UserChoiceKey(L"x"));
        expected.erase(OwnKeys::UserChoiceKey(L"x") + L"\\:PROGID");
        EXPECT_EQ(expected, after) << what << "\n" << DescribeDifference(expected, after);
    }
}

// A key of the format vanishes (another program deletes it) before each
// operation of an association or an un-association in turn.
TEST_P(HostileRegistry, KeysVanishingBetweenTwoStepsLoseNothingElse)
{
    struct Vanishing {
        RegRoot root;
        std::wstring path;
        std::wstring label; // snapshot label of the key
    } targets[] = {
        {RegRoot::ClassesRoot, L".x", OwnKeys::ExtensionKey(L"x")},
        {RegRoot::ClassesRoot, L"mplayer.x", L"HKCR\\MPLAYER.X"},
        {RegRoot::ClassesRoot, L"mplayer.x\\shell", L"HKCR\\MPLAYER.X\\SHELL"},
        {RegRoot::CurrentUser, kExplorer + L"x", OwnKeys::ExplorerKey(L"x")},
    };
    // On the real registry under Wine a sample of the moments is enough.
    const int stride = dynamic_cast<MemoryRegistry*>(&store()) ? 1 : 3;
    int runs = 0;
    for (const bool ticked : {true, false}) {
        for (const Row row : kRows) {
            auto prepare = [&] {
                Neighbours();
                Put(L".x", L"", L"xFile");
                if (!ticked)
                    Register(store(), row, L"x", true);
            };
            Fresh();
            prepare();
            FaultyStore trace(store());
            Register(trace, row, L"x", ticked);
            for (const Vanishing& target : targets) {
                for (int i = 1; i <= trace.OperationCount(); i += stride) {
                    const std::string what = std::string(ticked ? "associating " : "un-associating ") + NameOf(row) +
                                             ", " + ToUtf8(target.path) + " vanishing before operation " +
                                             std::to_string(i);
                    Fresh();
                    prepare();
                    const Snapshot before = TakeSnapshot(store());
                    const std::optional<std::wstring> backupBefore = Get(L".x", L"mplayer backup");
                    FaultyStore faulty(store());
                    faulty.before = [&](const StoreCall& call) {
                        if (call.index == i)
                            DeleteTree(store(), target.root, target.path);
                    };
                    Register(faulty, row, L"x", ticked);
                    ++runs;
                    ExpectNoOpenKeys(what);

                    // Outside the own keys, the vanished key and the UserChoice, all is as it was.
                    const Snapshot after = TakeSnapshot(store());
                    for (const auto& [label, value] : own.Outside(before)) {
                        if (label.starts_with(target.label + L"\\") || label == target.label ||
                            label.starts_with(OwnKeys::UserChoiceKey(L"x")) || label == OwnKeys::DefaultValue(L"x"))
                            continue;
                        const auto it = after.find(label);
                        EXPECT_TRUE(it != after.end() && it->second == value)
                            << what << ": " << ToUtf8(label) << " lost or changed";
                    }
                    // The extension's default changes only as association and un-association change it.
                    const std::optional<std::wstring> now = Get(L".x");
                    if (now) {
                        std::vector<std::wstring> allowed = {L"xFile"};
                        if (ticked)
                            allowed.push_back(L"mplayer.x");
                        else if (backupBefore)
                            allowed.push_back(*backupBefore);
                        EXPECT_NE(std::find(allowed.begin(), allowed.end(), *now), allowed.end())
                            << what << ": the extension names " << ToUtf8(*now);
                    }

                    // The same registration on a calm registry puts everything right.
                    Register(store(), row, L"x", ticked);
                    if (ticked) {
                        EXPECT_EQ(Get(L".x"), L"mplayer.x") << what;
                        EXPECT_TRUE(Get(L"mplayer.x\\shell\\open\\command").has_value()) << what;
                        IconLibraryDetection detection;
                        EXPECT_TRUE(ProbeAssociation(store(), L"x", detection)) << what;
                    } else {
                        EXPECT_FALSE(HasKey(L"mplayer.x")) << what;
                        EXPECT_EQ(Get(L".x", L"mplayer backup"), std::nullopt) << what;
                        EXPECT_NE(Get(L".x"), L"mplayer.x") << what;
                    }
                }
            }
        }
    }
    std::printf("vanishing keys: %d registrations\n", runs);
}

} // namespace
