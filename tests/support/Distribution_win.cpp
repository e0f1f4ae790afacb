/*
 * Builds a scratch folder for tests and finds files of the build tree. Paths are worked out from
 * the running program's folder; a ScratchDistribution creates its folder on construction, takes
 * files and copies under it, and deletes it on destruction. The player's command line is read back
 * from the log in that folder, so the player must have run from there first.
 */
#include "tests/support/Distribution_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Platform.h"
#include "base/Strings.h"

namespace testsupport {

std::wstring BesideTheTest(const char* relative)
{
    std::wstring path = brellin::FromUtf8(relative);
    for (auto& c : path)
        if (c == L'/')
            c = L'\\';
    const std::wstring self = brellin::RunningProgramPath();
    const std::wstring joined = self.substr(0, self.rfind(L'\\') + 1) + path;
    wchar_t full[MAX_PATH] = {};
    // Resolves ".." parts in the joined path; it does not check that the file exists.
    GetFullPathNameW(joined.c_str(), MAX_PATH, full, nullptr);
    return full;
}

std::wstring FakePlayerPath()
{
    return BesideTheTest(FAKE_MPLAYER_RELATIVE);
}

ScratchDistribution::ScratchDistribution()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id separates test programs running at once, the counter the folders within one.
    static int counter = 0;
    m_dir = std::wstring(temp) + L"brellin test " + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter) + L"\\";
    std::error_code ignored;
    // Clears what an earlier process with the same id may have left; a failure is ignored.
    std::filesystem::remove_all(m_dir, ignored);
    std::filesystem::create_directories(m_dir);
}

ScratchDistribution::~ScratchDistribution()
{
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

void ScratchDistribution::AddFile(const std::wstring& relative, const std::string& content)
{
    const std::filesystem::path path(m_dir + relative);
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << content;
}

bool ScratchDistribution::AddCopy(const std::wstring& source, const std::wstring& relative)
{
    const std::filesystem::path path(m_dir + relative);
    std::filesystem::create_directories(path.parent_path());
    // FALSE lets the copy replace an existing file.
    return CopyFileW(source.c_str(), path.wstring().c_str(), FALSE) != FALSE;
}

void ScratchDistribution::AddPlayer()
{
    const std::wstring player = FakePlayerPath();
    ASSERT_TRUE(brellin::PathExists(player)) << brellin::ToUtf8(player);
    ASSERT_TRUE(AddCopy(player, L"mplayer.exe"));
}

std::wstring ScratchDistribution::LastPlayerCommandLine() const
{
    // A missing log leaves the stream failed, the loop does not run and the result is empty.
    std::ifstream in(std::filesystem::path(m_dir + L"fake_mplayer.log"), std::ios::binary);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return brellin::FromUtf8(last);
}

} // namespace testsupport
