#pragma once
// A folder under the temp directory laid out like a distribution (a name with
// blanks in it), removed with everything in it. Usage:
//   ScratchDistribution dist;
//   dist.AddPlayer();                          // the stand-in mplayer.exe
//   dist.WriteSettings("assos_video=xyz=test\n");
//   ... dist.LastPlayerCommandLine()           // what the player was started with
#include <string>

namespace testsupport {

// The stand-in player (tests/tools, "mplayer.exe") in the build tree: it
// writes each command line it gets to fake_mplayer.log beside itself.
std::wstring FakePlayerPath();
// A file of the build tree given relative to the running test program's folder.
std::wstring BesideTheTest(const char* relative);

class ScratchDistribution {
public:
    ScratchDistribution();
    ~ScratchDistribution();
    ScratchDistribution(const ScratchDistribution&) = delete;
    ScratchDistribution& operator=(const ScratchDistribution&) = delete;

    const std::wstring& dir() const { return m_dir; } // with a trailing backslash
    // A file at dir + relative (folders made as needed).
    void AddFile(const std::wstring& relative, const std::string& content = "stand-in");
    // A copy of source at dir + relative; false when it could not be made.
    bool AddCopy(const std::wstring& source, const std::wstring& relative);
    // The stand-in player as dir + "mplayer.exe".
    void AddPlayer();
    void WriteSettings(const std::string& pzIni) { AddFile(L"pz.ini", pzIni); }
    // What the stand-in player wrote: its last command line.
    std::wstring LastPlayerCommandLine() const;

private:
    std::wstring m_dir;
};

} // namespace testsupport
