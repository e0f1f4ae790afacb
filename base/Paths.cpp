/*
 * Finds the directory by cutting text alone, without touching the disk.
 */
#include "base/Paths.h"

namespace brellin {

std::wstring ProgramDirectoryOf(const std::wstring& modulePath)
{
    const auto slash = modulePath.rfind(L'\\');
    std::wstring dir = slash == std::wstring::npos ? std::wstring() : modulePath.substr(0, slash + 1);
    constexpr std::wstring_view codecs = L"\\codecs\\";
    // For "C:\P\codecs\" seven of the eight matched characters go, leaving "C:\P\" with its
    // backslash.
    if (dir.size() >= codecs.size() && dir.compare(dir.size() - codecs.size(), codecs.size(), codecs) == 0)
        dir.resize(dir.size() - (codecs.size() - 1));
    return dir;
}

} // namespace brellin
