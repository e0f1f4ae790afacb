#pragma once
// Starting a program of the build tree (or any command line) from a test, and
// running one to its end with a hang guard. Usage:
//   const DWORD code = RunProcess(L"\"" + setup + L"\" /S");           // its exit code
//   Started tool = StartProcess(line, {.application = exe.c_str()});  // left running
#include <windows.h>

#include <string>

#include "win/Handles.h"

namespace testsupport {

struct ProcessOptions {
    const wchar_t* application = nullptr; // CreateProcessW's first argument
    const wchar_t* folder = nullptr;      // the working folder; null: the test's own
    DWORD flags = 0;                      // CREATE_NO_WINDOW, ...
    // Standard output and error (inheritable handles); null: the test's own.
    HANDLE output = nullptr;
    HANDLE error = nullptr;
    // The child gets the test's inheritable handles.
    bool inheritHandles = false;
};

struct Started {
    win::UniqueKernelHandle process; // null when it could not be started
    DWORD id = 0;
};

// CreateProcessW; a failure to start is a test failure naming the command line.
Started StartProcess(const std::wstring& commandLine, const ProcessOptions& options = {});

// The exit code of the command line run to its end. A process that does not
// end within guardMs (a hang, not a timing check) fails the test, is ended
// and gives 998; one that cannot start gives 999.
DWORD RunProcess(const std::wstring& commandLine, const ProcessOptions& options = {}, DWORD guardMs = 120000);

} // namespace testsupport
