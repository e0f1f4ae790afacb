// brellinc's shell calls on today's loader and on one that rejects
// LOAD_LIBRARY_SEARCH_SYSTEM32 (Vista, Windows 7 without its loader update):
// both libraries come from the system directory either way, and "list" still
// learns what opens a format.
#include <gtest/gtest.h>

#include "base/Strings.h"
#include "cli/CliPlatform_win.h"
#include "tests/support/OldLoader_win.h"
#include "tests/support/Registry_win.h"

using namespace brellin;

namespace {

TEST(CliShell, LoadsShell32AndShlwapiFromTheSystemDirectoryWithOrWithoutTheSearchFlag)
{
    const testsupport::ScratchRegistry scratch;
    ASSERT_TRUE(scratch.Redirected());
    const std::wstring command = L"\"C:\\Tools\\viewer.exe\" \"%1\"";
    testsupport::WriteText(HKEY_CLASSES_ROOT, L".brtcli", L"", L"brtcli.file");
    testsupport::WriteText(HKEY_CLASSES_ROOT, L"brtcli.file\\shell\\open\\command", L"", command);

    for (const bool reject : {false, true}) {
        SCOPED_TRACE(reject ? "search flag rejected" : "search flag known");
        const testsupport::OldLoader loader(reject);
        {
            CliShell shell(testsupport::OldLoader::Load);
            EXPECT_EQ(shell.OpenCommand(L"brtcli"), command);
            shell.NotifyAssociationsChanged();
        }
        for (const wchar_t* library : {L"shell32.dll", L"shlwapi.dll"}) {
            const std::wstring path = testsupport::SystemLibraryPath(library);
            bool loaded = false;
            for (const testsupport::LoaderCall& call : loader.Calls()) {
                const bool thisLibrary = call.name == library || call.name == path;
                loaded = loaded || (thisLibrary && call.result != nullptr);
                // Never a bare name without the system-directory flag.
                if (thisLibrary) {
                    EXPECT_TRUE(call.name == path || (call.flags & LOAD_LIBRARY_SEARCH_SYSTEM32));
                }
            }
            EXPECT_TRUE(loaded) << ToUtf8(library);
        }
    }
}

} // namespace
