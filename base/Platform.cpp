/*
 * Connects the FileSystem interface to the platform's free functions through one shared object.
 */
#include "base/Platform.h"

namespace brellin {
namespace {
class RealFs final : public FileSystem {
public:
    bool Exists(const std::wstring& path) const override { return PathExists(path); }
    std::wstring ProgramPath() const override { return RunningProgramPath(); }
    std::vector<std::wstring> FindFiles(const std::wstring& pattern) const override
    {
        // The qualifier is needed: a bare FindFiles would name this member and recurse.
        return brellin::FindFiles(pattern);
    }
};
} // namespace

const FileSystem& RealFileSystem()
{
    static const RealFs fs;
    return fs;
}
} // namespace brellin
