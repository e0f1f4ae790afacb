#pragma once
// The real brellin.exe in distribution folders of the test's own. Usage:
//   Distribution dist;                       // an empty folder under %TEMP%
//   dist.AddTool(L"codecs\\");               // brellin.exe in <dir>\codecs
//   dist.AddLanguage(L"tavrin2.en.dll", L"codecs\\");
//   dist.WriteSettings("[Option]\r\nLanguage=2\r\n");
//   ToolProcess tool(dist.dir() + L"codecs\\brellin.exe");
//   HWND page = tool.WaitForPage();
//   ... tool.Close();                        // WM_CLOSE, then waits for the exit
// A ToolProcess that is still running at its end is terminated.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/Distribution_win.h"
#include "tests/support/Wait_win.h"
#include "win/Handles.h"

namespace apptest {

// brellin.exe and the two language libraries beside it in the build tree.
std::wstring BuiltTool();
std::wstring BuiltLanguage(const wchar_t* file);

class Distribution : public testsupport::ScratchDistribution {
public:
    // Copies brellin.exe into dir + folder ("" or "codecs\\"); returns its path.
    std::wstring AddTool(const std::wstring& folder = L"");
    void AddLanguage(const wchar_t* file, const std::wstring& folder);
    // A file that is no library at all under the library's name.
    void AddBrokenLanguage(const wchar_t* file, const std::wstring& folder);
};

class ToolProcess {
public:
    // arguments follow the quoted program path.
    explicit ToolProcess(const std::wstring& exe, const std::wstring& arguments = L"");
    ~ToolProcess();
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    bool Started() const { return static_cast<bool>(m_process); }
    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_process.get(); }
    // The process's visible top-level dialog, or null when none shows up in
    // time (or the process ended first).
    HWND WaitForPage();
    // True when the process ended in time; its exit code in *code.
    bool WaitForExit(DWORD* code = nullptr, DWORD timeoutMs = 60000);
    // Asks the page to close and waits for the process to end.
    bool Close();
    // Waits until the tool has handled all that was sent to it and gone idle
    // twice: what it painted is then on the screen (Wine copies a window's
    // contents to the screen when its thread goes idle).
    bool WaitUntilShown(HWND window);

private:
    win::UniqueKernelHandle m_process;
    DWORD m_id = 0;
    HWND m_page = nullptr;
};

// The visible top-level windows of a process.
std::vector<HWND> VisibleWindowsOf(DWORD processId);
std::wstring WindowText(HWND hwnd);
std::wstring DialogItemText(HWND dialog, int id);
using testsupport::WaitFor;
// Saves the screen area of the window to a 24-bit .bmp file.
void SaveWindowPicture(HWND hwnd, const std::wstring& path);

} // namespace apptest
