/*
 * Passes load calls on to LoadLibraryExW or refuses them by their flags, logging both kinds in
 * process-wide state that each new OldLoader resets.
 */
#include "tests/support/OldLoader_win.h"

namespace testsupport {
namespace {

std::vector<LoaderCall> g_calls;
bool g_rejectSearchFlags = false;

} // namespace

OldLoader::OldLoader(bool rejectSearchFlags)
{
    g_calls.clear();
    g_rejectSearchFlags = rejectSearchFlags;
}

OldLoader::~OldLoader()
{
    g_rejectSearchFlags = false;
}

HMODULE WINAPI OldLoader::Load(const wchar_t* name, HANDLE file, DWORD flags)
{
    // With rejection on, flags 0x800 fail and 0x8 goes through; a refused call is logged with a
    // null result.
    HMODULE result = nullptr;
    // The search flags are the bits above the low byte.
    if (g_rejectSearchFlags && (flags & 0xFFFFFF00u))
        SetLastError(ERROR_INVALID_PARAMETER);
    else
        result = LoadLibraryExW(name, file, flags);
    g_calls.push_back({name, flags, result});
    return result;
}

const std::vector<LoaderCall>& OldLoader::Calls() const
{
    return g_calls;
}

std::wstring SystemLibraryPath(const wchar_t* name)
{
    wchar_t system[MAX_PATH] = {};
    // A result of MAX_PATH or more is the size needed, not a length.
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system, length < MAX_PATH ? length : 0) + L"\\" + name;
}

} // namespace testsupport
