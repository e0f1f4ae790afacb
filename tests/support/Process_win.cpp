/*
 * Starts a child process from a command line and, in RunProcess, waits for its exit code. Failures
 * to start or finish are reported to the running test, and the caller gets an empty Started or a
 * marker code.
 */
#include "tests/support/Process_win.h"

#include <gtest/gtest.h>

#include "base/Strings.h"

namespace testsupport {

Started StartProcess(const std::wstring& commandLine, const ProcessOptions& options)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (options.output || options.error) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = options.output;
        si.hStdError = options.error;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line, so it gets a copy.
    std::wstring line = commandLine;
    Started started;
    if (!CreateProcessW(options.application, line.data(), nullptr, nullptr, options.inheritHandles, options.flags,
                        nullptr, options.folder, &si, &pi)) {
        ADD_FAILURE() << "cannot start " << brellin::ToUtf8(commandLine) << ": " << GetLastError();
        return started;
    }
    // Only the process handle is kept; started owns it.
    CloseHandle(pi.hThread);
    started.process.reset(pi.hProcess);
    started.id = pi.dwProcessId;
    return started;
}

DWORD RunProcess(const std::wstring& commandLine, const ProcessOptions& options, DWORD guardMs)
{
    const Started started = StartProcess(commandLine, options);
    // StartProcess has already reported the failure.
    if (!started.process)
        return 999;
    if (WaitForSingleObject(started.process.get(), guardMs) != WAIT_OBJECT_0) {
        ADD_FAILURE() << brellin::ToUtf8(commandLine) << " did not end";
        TerminateProcess(started.process.get(), 998);
        // TerminateProcess only begins the ending, so wait for it to finish.
        WaitForSingleObject(started.process.get(), guardMs);
        return 998;
    }
    DWORD code = 999;
    GetExitCodeProcess(started.process.get(), &code);
    return code;
}

} // namespace testsupport
