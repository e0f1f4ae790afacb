#include "base/Platform.h"

#include <windows.h>

#include "base/UniqueResource.h"

namespace brellin {
namespace {

// The handles of this file, each with its closing function; base stays below
// win and its owners.
void CloseFile(HANDLE h) { CloseHandle(h); }
void CloseSearch(HANDLE h) { FindClose(h); }
using FileHandle = UniqueHandle<HANDLE, CloseFile, -1>;
using FindHandle = UniqueHandle<HANDLE, CloseSearch, -1>; // a FindFirstFileW search

} // namespace

bool PathExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring RunningProgramPath()
{
    wchar_t buf[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    return std::wstring(buf, n < MAX_PATH ? n : MAX_PATH);
}

std::vector<std::wstring> FindFiles(const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const FindHandle search(FindFirstFileW(pattern.c_str(), &found));
    if (!search)
        return names;
    // The test comes last because FindFirstFileW has already filled in the first match.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(found.cFileName);
    } while (FindNextFileW(search.get(), &found));
    return names;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes)
{
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    std::string data;
    char chunk[16384];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr))
            return false;
        // A successful read of zero bytes marks the end of the file.
        if (got == 0)
            break;
        data.append(chunk, got);
    }
    // Assigned only after the last chunk, so a read that fails midway leaves the caller's string
    // as it was.
    bytes = std::move(data);
    return true;
}

std::wstring DecodeAnsi(std::string_view bytes)
{
    // MultiByteToWideChar treats a length of zero as an error, so empty input is answered here.
    if (bytes.empty())
        return {};
    // The first call only measures; as the length is passed explicitly, no terminator is counted
    // in n.
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

} // namespace brellin
