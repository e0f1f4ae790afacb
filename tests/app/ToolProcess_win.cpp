#include "ToolProcess_win.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/Platform.h"
#include "base/Strings.h"
#include "tests/support/ScreenPicture_win.h"

namespace apptest {
namespace {

constexpr DWORD kPollMs = 20;

std::wstring FromBuildTree(const char* relative)
{
    std::wstring path = brellin::FromUtf8(relative);
    for (auto& c : path)
        if (c == L'/')
            c = L'\\';
    const std::wstring self = brellin::RunningProgramPath();
    const std::wstring joined = self.substr(0, self.rfind(L'\\') + 1) + path;
    wchar_t full[MAX_PATH] = {};
    GetFullPathNameW(joined.c_str(), MAX_PATH, full, nullptr);
    return full;
}

std::wstring FolderOf(const std::wstring& path)
{
    return path.substr(0, path.rfind(L'\\') + 1);
}

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectVisible(HWND hwnd, LPARAM lp)
{
    auto& search = *reinterpret_cast<WindowSearch*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == search.processId && IsWindowVisible(hwnd))
        search.found.push_back(hwnd);
    return TRUE;
}

} // namespace

std::wstring BuiltTool()
{
    return FromBuildTree(BRELLIN_RELATIVE);
}

std::wstring BuiltLanguage(const wchar_t* file)
{
    return FolderOf(BuiltTool()) + file;
}

// --- Distribution -------------------------------------------------------------

Distribution::Distribution()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    m_dir = std::wstring(temp) + L"brellin app " + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter) + L"\\";
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
    std::filesystem::create_directories(m_dir);
}

Distribution::~Distribution()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::wstring Distribution::AddTool(const std::wstring& folder)
{
    std::filesystem::create_directories(m_dir + folder);
    const std::wstring target = m_dir + folder + L"brellin.exe";
    CopyFileW(BuiltTool().c_str(), target.c_str(), FALSE);
    return target;
}

void Distribution::AddLanguage(const wchar_t* file, const std::wstring& folder)
{
    std::filesystem::create_directories(m_dir + folder);
    CopyFileW(BuiltLanguage(file).c_str(), (m_dir + folder + file).c_str(), FALSE);
}

void Distribution::AddBrokenLanguage(const wchar_t* file, const std::wstring& folder)
{
    std::filesystem::create_directories(m_dir + folder);
    std::ofstream(std::filesystem::path(m_dir + folder + file), std::ios::binary) << "not a library";
}

void Distribution::WriteSettings(const std::string& pzIni)
{
    std::ofstream(std::filesystem::path(m_dir + L"pz.ini"), std::ios::binary) << pzIni;
}

void Distribution::AddFile(const std::wstring& relative)
{
    const std::filesystem::path path(m_dir + relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "stand-in";
}

// --- ToolProcess --------------------------------------------------------------

ToolProcess::ToolProcess(const std::wstring& exe, const std::wstring& arguments)
{
    std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Started from another folder: the tool must find its files by its own path.
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return;
    CloseHandle(info.hThread);
    m_process.reset(info.hProcess);
    m_id = info.dwProcessId;
}

ToolProcess::~ToolProcess()
{
    if (m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.get(), 99);
        WaitForSingleObject(m_process.get(), 10000);
    }
}

HWND ToolProcess::WaitForPage()
{
    if (!m_process)
        return nullptr;
    WaitUntil([&] {
        for (HWND hwnd : VisibleWindowsOf(m_id)) {
            wchar_t name[16] = {};
            GetClassNameW(hwnd, name, 16);
            if (std::wstring(name) == L"#32770") {
                m_page = hwnd;
                return true;
            }
        }
        return WaitForSingleObject(m_process.get(), 0) == WAIT_OBJECT_0;
    });
    return m_page;
}

bool ToolProcess::WaitForExit(DWORD* code, DWORD timeoutMs)
{
    if (!m_process || WaitForSingleObject(m_process.get(), timeoutMs) != WAIT_OBJECT_0)
        return false;
    if (code)
        GetExitCodeProcess(m_process.get(), code);
    return true;
}

bool ToolProcess::Close()
{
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

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= end)
            return done();
        Sleep(kPollMs);
    }
    return true;
}

void SaveWindowPicture(HWND hwnd, const std::wstring& path)
{
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    SaveScreenPicture(rc, path);
}

} // namespace apptest
