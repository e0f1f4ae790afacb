// The icon-size change of the shell refresh lasts one broadcast, and the value
// ends exactly as it was.
#include <gtest/gtest.h>

#include <optional>

#include "StoreTest.h"
#include "assoc/ShellRefresh.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Runs RefreshShellIcons against a store with a recording notifier in place of the real shell. At
// each broadcast the recorder reads the icon size back from the same store, so the test sees the
// temporary value as well as the final one. Every case starts on a fresh store and compares type,
// bytes and presence, not just the text.
const std::wstring kMetrics = L"Control Panel\\Desktop\\WindowMetrics";
const std::wstring kIconSize = L"Shell Icon Size";

// Records what the shell would see at each broadcast.
class RecordingShell final : public ShellNotifier {
public:
    explicit RecordingShell(RegistryStore& store) : m_store(store) {}
    void BroadcastSettingChange(unsigned timeoutMs) override
    {
        events.push_back("broadcast " + std::to_string(timeoutMs));
        // Must be read during the call: the temporary value is gone again by the time the refresh
        // returns.
        seen.push_back(ReadRaw(m_store, RegRoot::CurrentUser, kMetrics, kIconSize));
    }
    void NotifyAssociationsChanged() override { events.push_back("associations changed"); }

    std::vector<std::string> events;
    std::vector<RawValue> seen;

private:
    RegistryStore& m_store;
};

class ShellRefresh : public StoreTest {};
BRELLIN_INSTANTIATE_FOR_STORES(ShellRefresh);

TEST_P(ShellRefresh, IconSizeIsChangedForOneBroadcastAndPutBackExactly)
{
    struct Case {
        const char* what;
        bool keyExists;
        // The registry type and raw bytes to plant; nullopt plants no value.
        std::optional<std::pair<std::uint32_t, std::vector<std::uint8_t>>> value;
        bool changedForTheBroadcast;
    } cases[] = {
        {"text without terminator", true, {{kRegSz, Utf16(L"32")}}, true},
        {"text with terminator", true, {{kRegSz, Utf16(std::wstring(L"48") + L'\0')}}, true},
        {"long text", true, {{kRegSz, Utf16(std::wstring(300, L'7'))}}, true},
        {"odd size", true, {{kRegSz, {'3', 0, '2'}}}, true},
        {"a number", true, {{kRegDword, {32, 0, 0, 0}}}, true},
        {"absent", true, std::nullopt, true},
        {"no key", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // This other value serves to create the key, which is what separates "absent" from "no
        // key".
        if (c.keyExists)
            WriteRaw(store(), RegRoot::CurrentUser, kMetrics, L"Shell Small Icon Size", kRegSz, Utf16(L"16"));
        if (c.value)
            WriteRaw(store(), RegRoot::CurrentUser, kMetrics, kIconSize, c.value->first, c.value->second);
        const RawValue before = ReadRaw(store(), RegRoot::CurrentUser, kMetrics, kIconSize);

        RecordingShell shell(store());
        RefreshShellIcons(store(), shell);

        EXPECT_EQ(shell.events, (std::vector<std::string>{"broadcast 500", "broadcast 1500", "associations changed"}))
            << c.what;
        // Fatal, because the checks below index both readings.
        ASSERT_EQ(shell.seen.size(), 2u) << c.what;
        if (c.changedForTheBroadcast) {
            EXPECT_EQ(shell.seen[0].rc, kRegOk) << c.what;
            EXPECT_EQ(shell.seen[0].type, kRegSz) << c.what;
            // Whatever type was there before, the temporary value is the text 21 without a
            // terminator, four bytes in all. The number case therefore changes type and has to
            // change back.
            EXPECT_EQ(shell.seen[0].bytes, Utf16(L"21")) << c.what;
        } else {
            // Without the key there is nothing to change, so even the first broadcast finds no
            // value.
            EXPECT_NE(shell.seen[0].rc, kRegOk) << c.what;
        }
        const RawValue after = ReadRaw(store(), RegRoot::CurrentUser, kMetrics, kIconSize);
        // The original must be back by the second broadcast, not merely at the end. Comparing rc
        // too means an absent value has to be absent again; the odd-sized one must return with its
        // three bytes.
        for (const RawValue& v : {shell.seen[1], after}) {
            EXPECT_EQ(v.rc, before.rc) << c.what;
            EXPECT_EQ(v.type, before.type) << c.what;
            EXPECT_EQ(v.bytes, before.bytes) << c.what;
        }
        EXPECT_EQ(KeyExists(store(), RegRoot::CurrentUser, kMetrics), c.keyExists) << c.what;
    }
}

} // namespace
