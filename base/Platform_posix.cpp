/*
 * Serves the portable functions through POSIX calls, converting wide paths to UTF-8 going in and
 * names back coming out. A folder or link that cannot be opened or read gives an empty result, a
 * file that cannot be opened gives false.
 */
#include "base/Platform.h"

#include <dirent.h>
#include <fnmatch.h>

#include <fstream>
#include <memory>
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
    // readlink writes no terminator, so the text is bounded by the returned count alone.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? FromUtf8(std::string_view(buf, static_cast<size_t>(n))) : std::wstring();
}

std::vector<std::wstring> FindFiles(const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    const size_t slash = pattern.find_last_of(L"\\/");
    // "/p/skin/micons*.dll" splits into the folder "/p/skin" and the name pattern "micons*.dll";
    // without a slash the current folder is searched.
    const std::string dir = slash == std::wstring::npos ? "." : ToUtf8(pattern.substr(0, slash));
    const std::string name = ToUtf8(slash == std::wstring::npos ? pattern : pattern.substr(slash + 1));
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.c_str()), ::closedir);
    if (!folder)
        return names;
    while (const dirent* entry = ::readdir(folder.get())) {
        struct stat st {};
        const std::string path = dir + "/" + entry->d_name;
        // stat follows links, so a link to a folder is left out and so is one whose target is
        // gone.
        if (::fnmatch(name.c_str(), entry->d_name, 0) == 0 && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            names.push_back(FromUtf8(entry->d_name));
    }
    return names;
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
    // Unsigned matters here: byte 0xE9 must become 0xE9, not a sign-extended value.
    for (unsigned char c : bytes)
        out.push_back(static_cast<wchar_t>(c));
    return out;
}

} // namespace brellin
