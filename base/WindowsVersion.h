#pragma once
// A Windows version as the system reports it (win::RunningWindowsVersion).

namespace brellin {

struct WindowsVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
};

} // namespace brellin
