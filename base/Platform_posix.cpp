#include "base/Platform.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Strings.h"

namespace brellin {

bool PathExists(const std::wstring& path)
{
    struct stat st {};
    return ::stat(ToUtf8(path).c_str(), &st) == 0;
}

std::wstring RunningProgramPath()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? FromUtf8(std::string_view(buf, static_cast<size_t>(n))) : std::wstring();
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes)
{
    std::ifstream in(ToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
    return true;
}

std::wstring DecodeAnsi(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes)
        out.push_back(static_cast<wchar_t>(c));
    return out;
}

} // namespace brellin
