#include "tests/support/Shell_win.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Strings.h"
#include "win/Handles.h"

namespace testsupport {

std::wstring OpenClipWithTheShell(const std::wstring& folder, const std::wstring& extension, DWORD guardMs)
{
    const std::wstring file = folder + L"a clip." + extension;
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // shell opens it.
    std::ofstream(std::filesystem::path(file)) << "media";
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // Without SEE_MASK_NOCLOSEPROCESS hProcess would stay null and there would be nothing to wait
    // on.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    EXPECT_TRUE(ShellExecuteExW(&info)) << brellin::ToUtf8(extension) << ": error " << GetLastError();
    win::UniqueKernelHandle process(info.hProcess);
    if (process) {
        EXPECT_EQ(WaitForSingleObject(process.get(), guardMs), static_cast<DWORD>(WAIT_OBJECT_0));
    }
    return file;
}

} // namespace testsupport
