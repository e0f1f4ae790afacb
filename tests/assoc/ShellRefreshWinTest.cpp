// The real refresh (broadcasts and SHChangeNotify) on the real registry, with
// HKEY_CURRENT_USER redirected to a scratch key.
#include <gtest/gtest.h>

#include "TestRegistry.h"
#include "assoc/ShellRefresh_win.h"

using namespace brellin;
using namespace brellin::test;

namespace {

std::unique_ptr<TestRegistry> ScratchRegistry()
{
    for (const StoreParam& p : StoresUnderTest())
        if (std::string(p.name) == "Win32")
            return p.make();
    return nullptr;
}

TEST(ShellRefreshWin32, RunsAndLeavesTheIconSizeAsItWas)
{
    const std::wstring metrics = L"Control Panel\\Desktop\\WindowMetrics";
    for (const bool present : {true, false}) {
        auto registry = ScratchRegistry();
        ASSERT_TRUE(registry);
        RegistryStore& store = registry->Store();
        WriteRaw(store, RegRoot::CurrentUser, metrics, L"Shell Small Icon Size", kRegSz, Utf16(L"16"));
        if (present)
            WriteRaw(store, RegRoot::CurrentUser, metrics, L"Shell Icon Size", kRegSz, Utf16(L"32"));
        const Snapshot before = TakeSnapshot(store);
        RefreshShellIcons();
        const Snapshot after = TakeSnapshot(store);
        EXPECT_EQ(before, after) << DescribeDifference(before, after);
    }
}

} // namespace
