#pragma once
// Where the stand-in player (target fake_mplayer, "mplayer.exe") lies: the test
// target defines FAKE_MPLAYER_RELATIVE, its path relative to the test's folder.
#include <windows.h>

#include <string>

#include "base/Platform.h"
#include "base/Strings.h"

inline std::wstring FakePlayerPath()
{
    std::wstring relative = brellin::FromUtf8(FAKE_MPLAYER_RELATIVE);
    for (auto& c : relative)
        if (c == L'/')
            c = L'\\';
    const std::wstring self = brellin::RunningProgramPath();
    const std::wstring joined = self.substr(0, self.rfind(L'\\') + 1) + relative;
    wchar_t full[MAX_PATH] = {};
    GetFullPathNameW(joined.c_str(), MAX_PATH, full, nullptr);
    return full;
}
