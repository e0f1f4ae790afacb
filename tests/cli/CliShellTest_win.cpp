// brellinc's shell call on today's loader and on one that rejects
// LOAD_LIBRARY_SEARCH_SYSTEM32 (Vista, Windows 7 without its loader update):
// shell32 comes from the system directory either way, and once, also when it
// is loaded beforehand on a thread of its own.
#include <gtest/gtest.h>

#include "cli/CliPlatform_win.h"
#include "tests/support/OldLoader_win.h"

using namespace brellin;

namespace {

TEST(CliShell, LoadsShell32FromTheSystemDirectoryWithOrWithoutTheSearchFlag)
{
    for (const bool reject : {false, true}) {
        SCOPED_TRACE(reject ? "search flag rejected" : "search flag known");
        const testsupport::OldLoader loader(reject);
        {
            CliShell shell(testsupport::OldLoader::Load);
            shell.NotifyAssociationsChanged();
        }
        const std::wstring path = testsupport::SystemLibraryPath(L"shell32.dll");
        bool loaded = false;
        for (const testsupport::LoaderCall& call : loader.Calls()) {
            const bool shell32 = call.name == L"shell32.dll" || call.name == path;
            loaded = loaded || (shell32 && call.result != nullptr);
            // Never a bare name without the system-directory flag.
            if (shell32) {
                EXPECT_TRUE(call.name == path || (call.flags & LOAD_LIBRARY_SEARCH_SYSTEM32));
            }
        }
        EXPECT_TRUE(loaded);
    }
}

TEST(CliShell, LoadsShell32OnceWhenPreparedBeforehand)
{
    for (const bool reject : {false, true}) {
        SCOPED_TRACE(reject ? "search flag rejected" : "search flag known");
        const testsupport::OldLoader loader(reject);
        {
            CliShell shell(testsupport::OldLoader::Load);
            shell.Prepare();
            shell.Prepare();
            shell.NotifyAssociationsChanged();
            shell.NotifyAssociationsChanged();
        }
        const std::wstring path = testsupport::SystemLibraryPath(L"shell32.dll");
        int loaded = 0;
        for (const testsupport::LoaderCall& call : loader.Calls()) {
            const bool shell32 = call.name == L"shell32.dll" || call.name == path;
            loaded += shell32 && call.result != nullptr;
            if (shell32) {
                EXPECT_TRUE(call.name == path || (call.flags & LOAD_LIBRARY_SEARCH_SYSTEM32));
            }
        }
        EXPECT_EQ(loaded, 1);
    }
}

} // namespace
