#pragma once
// A stand-in for LoadLibraryExW that records every call and can play the
// loader of Vista, or of Windows 7 without its loader update, which rejects
// the LOAD_LIBRARY_SEARCH_* flags.
//   testsupport::OldLoader loader(true);
//   HMODULE m = win::LoadSystemLibrary(L"shell32.dll", testsupport::OldLoader::Load);
//   for (const auto& call : loader.Calls()) ...
#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

struct LoaderCall {
    std::wstring name;
    DWORD flags;
    HMODULE result;
};

// One at a time: Load is a plain function, so the state is the process's.
class OldLoader {
public:
    explicit OldLoader(bool rejectSearchFlags);
    ~OldLoader();
    OldLoader(const OldLoader&) = delete;
    OldLoader& operator=(const OldLoader&) = delete;

    static HMODULE WINAPI Load(const wchar_t* name, HANDLE file, DWORD flags);
    const std::vector<LoaderCall>& Calls() const;
};

// The full path of a library in the system directory.
std::wstring SystemLibraryPath(const wchar_t* name);

} // namespace testsupport
