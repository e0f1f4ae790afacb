// A stand-in for mplayer.exe in the shell tests: appends its whole command line
// (UTF-8, one line) to "fake_mplayer.log" beside itself and exits.
#include <windows.h>

#include <string>

#include "base/Strings.h"
#include "win/Handles.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    wchar_t self[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring log(self, n);
    log = log.substr(0, log.rfind(L'\\') + 1) + L"fake_mplayer.log";

    win::UniqueFile file(CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return 1;
    const std::string line = brellin::ToUtf8(GetCommandLineW()) + "\n";
    DWORD written = 0;
    return WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ? 0 : 1;
}
