#pragma once
// Opening a media file the way Explorer does, to see what the association
// starts:
//   const std::wstring file = OpenClipWithTheShell(dist.dir(), L"avi", 60000);
//   ... dist.LastPlayerCommandLine() names file
#include <windows.h>

#include <string>

namespace testsupport {

// Writes "a clip.<extension>" into folder (with a trailing backslash), opens
// it with the shell's default verb and waits for the process the shell
// started, up to guardMs (a hang guard); the file's path. A refusal is a
// test failure.
std::wstring OpenClipWithTheShell(const std::wstring& folder, const std::wstring& extension, DWORD guardMs);

} // namespace testsupport
