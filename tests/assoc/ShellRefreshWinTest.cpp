// The real refresh (broadcasts and SHChangeNotify) on the real registry, with
// HKEY_CURRENT_USER redirected to a scratch key.
#include <gtest/gtest.h>

#include "TestRegistry.h"
#include "assoc/ShellRefresh_win.h"
#include "tests/support/OldLoader_win.h"
#include "win/SystemServices.h"

#include <string>

using namespace brellin;
using namespace brellin::test;

namespace {

// Runs the refresh with its real notifications, and separately checks how a system library gets
// loaded. ScratchRegistry picks the Win32 store from those under test and hands over ownership, or
// returns null if none has that name, so callers must check. The refresh test compares snapshots
// of the whole store, with the icon size present and then absent; the loader test records each
// load call, with the search flag accepted and then rejected.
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
        // Creates the key in both passes, so the second one tests a missing value rather than a
        // missing key.
        WriteRaw(store, RegRoot::CurrentUser, metrics, L"Shell Small Icon Size", kRegSz, Utf16(L"16"));
        if (present)
            WriteRaw(store, RegRoot::CurrentUser, metrics, L"Shell Icon Size", kRegSz, Utf16(L"32"));
        const Snapshot before = TakeSnapshot(store);
        RefreshShellIcons(store);
        const Snapshot after = TakeSnapshot(store);
        EXPECT_EQ(before, after) << DescribeDifference(before, after);
    }
}

TEST(SystemLibrary, Shell32ComesFromTheSystemDirectoryWithOrWithoutTheSearchFlag)
{
    const std::wstring expected = testsupport::SystemLibraryPath(L"shell32.dll");
    for (const bool reject : {false, true}) {
        const testsupport::OldLoader loader(reject);
        HMODULE shell = win::LoadSystemLibrary(L"shell32.dll", testsupport::OldLoader::Load);
        ASSERT_NE(shell, nullptr) << "flag rejected: " << reject;
        EXPECT_NE(GetProcAddress(shell, "SHChangeNotify"), nullptr);
        wchar_t loaded[MAX_PATH] = {};
        GetModuleFileNameW(shell, loaded, MAX_PATH);
        // Ignores case, since the loader may report the same path in different case.
        EXPECT_EQ(_wcsicmp(loaded, expected.c_str()), 0);
        // Never a bare name without the system-directory flag.
        for (const testsupport::LoaderCall& call : loader.Calls())
            EXPECT_TRUE(call.name == expected || (call.flags & LOAD_LIBRARY_SEARCH_SYSTEM32)) << reject;
        // Balances this pass's load, after the last use of the handle.
        FreeLibrary(shell);
    }
}

} // namespace
