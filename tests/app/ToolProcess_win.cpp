/*
 * Runs the built tool as a separate process and observes it from outside through its windows and
 * exit code. A Distribution first receives copies of the program and its libraries, then a
 * ToolProcess starts the copy. WaitForPage remembers the dialog it finds, and Close needs that
 * handle to ask for an orderly end. The free functions read or picture windows by handle or
 * process id.
 */
#include "ToolProcess_win.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/Platform.h"
#include "base/Strings.h"
#include "tests/support/Process_win.h"
#include "tests/support/ScreenPicture_win.h"

namespace apptest {
namespace {

std::wstring FolderOf(const std::wstring& path)
{
    // Keeps the trailing backslash; without one in the path, npos + 1 wraps to 0 and the result is
    // empty.
    return path.substr(0, path.rfind(L'\\') + 1);
}

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectVisible(HWND hwnd, LPARAM lp)
{
    // Points at the caller's local WindowSearch, which outlives the calls because EnumWindows
    // returns only after the last one.
    auto& search = *reinterpret_cast<WindowSearch*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == search.processId && IsWindowVisible(hwnd))
        search.found.push_back(hwnd);
    // TRUE keeps the enumeration going, so further windows of the process are found too.
    return TRUE;
}

} // namespace

std::wstring BuiltTool()
{
    return testsupport::BesideTheTest(BRELLIN_RELATIVE);
}

std::wstring BuiltLanguage(const wchar_t* file)
{
    return FolderOf(BuiltTool()) + file;
}

// --- Distribution -------------------------------------------------------------

std::wstring Distribution::AddTool(const std::wstring& folder)
{
    AddCopy(BuiltTool(), folder + L"brellin.exe");
    return dir() + folder + L"brellin.exe";
}

void Distribution::AddLanguage(const wchar_t* file, const std::wstring& folder)
{
    AddCopy(BuiltLanguage(file), folder + file);
}

void Distribution::AddBrokenLanguage(const wchar_t* file, const std::wstring& folder)
{
    AddFile(folder + file, "not a library");
}

// --- ToolProcess --------------------------------------------------------------

ToolProcess::ToolProcess(const std::wstring& exe, const std::wstring& arguments)
{
    const std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    // Started from another folder: the tool must find its files by its own path.
    testsupport::Started started = testsupport::StartProcess(commandLine, {.application = exe.c_str()});
    m_process = std::move(started.process);
    m_id = started.id;
}

ToolProcess::~ToolProcess()
{
    // A wait of zero only asks whether the process still runs.
    if (m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.get(), 99);
        // TerminateProcess returns before the process is gone, hence the second wait.
        WaitForSingleObject(m_process.get(), 10000);
    }
}

HWND ToolProcess::WaitForPage()
{
    if (!m_process)
        return nullptr;
    (void)WaitFor([&] {
        for (HWND hwnd : VisibleWindowsOf(m_id)) {
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, 16);
            // #32770 is the system's window class for dialogs; other visible windows are passed
            // over.
            if (std::wstring(name) == L"#32770") {
                m_page = hwnd;
                return true;
            }
        }
        // An early exit ends the polling too, so a tool that fails at once doesn't cost the full
        // waiting time.
        return WaitForSingleObject(m_process.get(), 0) == WAIT_OBJECT_0;
    }, "the tool's page or its end");
    return m_page;
}

bool ToolProcess::WaitForExit(DWORD* code, DWORD timeoutMs)
{
    // With a timeout of 0 this is a plain poll, usable inside WaitFor.
    if (!m_process || WaitForSingleObject(m_process.get(), timeoutMs) != WAIT_OBJECT_0)
        return false;
    if (code)
        GetExitCodeProcess(m_process.get(), code);
    return true;
}

bool ToolProcess::WaitUntilShown(HWND window)
{
    for (int round = 0; round < 2; ++round) {
        DWORD_PTR ignored = 0;
        // Zero means the window didn't answer in time or the send failed, for instance because the
        // window is gone.
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, testsupport::kWaitGuardMs, &ignored))
            return false;
    }
    return true;
}

bool ToolProcess::Close()
{
    // Without a page from WaitForPage nothing is posted, and the call just waits for the process
    // to end by itself.
    if (m_page)
        PostMessageW(m_page, WM_CLOSE, 0, 0);
    return WaitForExit();
}

// --- Windows --------------------------------------------------------------------

std::vector<HWND> VisibleWindowsOf(DWORD processId)
{
    WindowSearch search{processId, {}};
    EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND hwnd)
{
    // Longer titles are cut to 255 characters.
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

std::wstring DialogItemText(HWND dialog, int id)
{
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

void SaveWindowPicture(HWND hwnd, const std::wstring& path)
{
    // The rectangle is in screen coordinates, so anything covering the window is pictured as well.
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    SaveScreenPicture(rc, path);
}

} // namespace apptest
