// The baselines the tool is measured against: a minimal Win32 program that
// opens an empty dialog of the page's size (optionally doing a trace's
// registry calls while it starts), or replays a trace's registry calls with
// nothing else around them. Nothing of the tool is linked in. Built twice:
// bench_baseline.exe, and bench_baseline_controls.exe, which also loads the
// common controls (version 6, through the tool's manifest) before its dialog.
//   bench_baseline.exe dialog [trace]      until WM_CLOSE
//   bench_baseline.exe replay <trace> <runs>
#include <windows.h>

#ifdef WITH_COMMON_CONTROLS
#include <commctrl.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchClock_win.h"

namespace {

// Maps a trace's root name to its predefined key; a name other than hkcr and hklm means
// HKEY_CURRENT_USER.
HKEY RootNamed(const std::string& name)
{
    if (name == "hkcr")
        return HKEY_CLASSES_ROOT;
    return name == "hklm" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

struct Call {
    std::string verb;
    HKEY root = nullptr;
    REGSAM access = KEY_READ;
    std::string id;
    DWORD type = 0;
    std::vector<BYTE> data;
    bool withBuffer = false;
    DWORD bufferSize = 0;
    DWORD index = 0;   // of an enumeration
    std::wstring text; // path or value name
    std::wstring name; // the value or key name of a call by path
};

// Calls that are timed together: replay mode reports one sample per phase and run.
struct Phase {
    std::string name;
    std::vector<Call> calls;
};

std::wstring Wide(const std::string& utf8)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes units, so one unit per byte is room enough,
    // and the returned count trims the rest. A two-byte letter ends as one unit.
    std::wstring out(utf8.size(), L'\0');
    out.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                                   static_cast<int>(out.size())));
    return out;
}

// Keeps empty parts, so "a,,b" split at the comma gives three. ReadTrace finds its fields by
// position and relies on this, for instance when a value name is empty.
std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    for (;;) {
        const size_t end = text.find(separator);
        parts.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}

// Without iostreams: their start-up would weigh on this baseline, not on brellin.
std::string ReadFileBytes(const char* path)
{
    std::string bytes;
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    // Cuts the buffer to what was really read; read is still 0 if nothing came.
    bytes.resize(read);
    CloseHandle(file);
    return bytes;
}

// Parsed before any timing, so that a replay is the registry calls alone.
std::vector<Phase> ReadTrace(const char* path)
{
    std::vector<Phase> phases;
    for (const std::string& line : Split(ReadFileBytes(path), '\n')) {
        if (line.empty())
            continue;
        const std::vector<std::string> f = Split(line, '\t');
        if (f.empty())
            continue;
        if (f[0] == "phase") {
            phases.push_back({f.at(1), {}});
            continue;
        }
        if (phases.empty())
            phases.push_back({"all", {}});
        Call c;
        c.verb = f[0];
        if (c.verb == "open") {
            c.root = RootNamed(f.at(1));
            c.access = f.at(2) == "read" ? KEY_READ : f.at(2) == "readwrite" ? KEY_READ | KEY_WRITE : KEY_WRITE;
            c.id = f.at(3);
            c.text = Wide(f.at(4));
        } else if (c.verb == "create" || c.verb == "createex") {
            c.root = RootNamed(f.at(1));
            c.id = f.at(2);
            c.text = Wide(f.at(3));
        } else if (c.verb == "set") {
            c.id = f.at(1);
            c.type = static_cast<DWORD>(std::stoul(f.at(2)));
            for (size_t i = 0; i + 1 < f.at(3).size(); i += 2)
                c.data.push_back(static_cast<BYTE>(std::stoul(f[3].substr(i, 2), nullptr, 16)));
            c.text = Wide(f.at(4));
        } else if (c.verb == "query") {
            c.id = f.at(1);
            c.withBuffer = f.at(2) != "-";
            c.bufferSize = c.withBuffer ? static_cast<DWORD>(std::stoul(f[2])) : 0;
            c.text = Wide(f.at(3));
        } else if (c.verb == "delvalue" || c.verb == "delkey") {
            c.id = f.at(1);
            c.text = Wide(f.at(2));
        } else if (c.verb == "enumkey" || c.verb == "enumvalue" || c.verb == "enumvaluedata") {
            c.id = f.at(1);
            c.index = static_cast<DWORD>(std::stoul(f.at(2)));
        } else if (c.verb == "close" || c.verb == "isempty") {
            c.id = f.at(1);
        } else if (c.verb == "setat") {
            c.root = RootNamed(f.at(1));
            c.type = static_cast<DWORD>(std::stoul(f.at(2)));
            for (size_t i = 0; i + 1 < f.at(3).size(); i += 2)
                c.data.push_back(static_cast<BYTE>(std::stoul(f[3].substr(i, 2), nullptr, 16)));
            c.text = Wide(f.at(4));
            c.name = Wide(f.at(5));
        } else if (c.verb == "delvalueat" || c.verb == "delkeyat") {
            c.root = RootNamed(f.at(1));
            c.text = Wide(f.at(2));
            c.name = Wide(f.at(3));
        }
        phases.back().calls.push_back(std::move(c));
    }
    return phases;
}

void Replay(const std::vector<Call>& calls)
{
    std::map<std::string, HKEY> keys;
    std::vector<BYTE> buffer;
    for (const Call& c : calls) {
        if (c.verb == "open") {
            HKEY key = nullptr;
            if (RegOpenKeyExW(c.root, c.text.c_str(), 0, c.access, &key) == ERROR_SUCCESS)
                keys[c.id] = key;
        } else if (c.verb == "create") {
            HKEY key = nullptr;
            if (RegCreateKeyW(c.root, c.text.c_str(), &key) == ERROR_SUCCESS)
                keys[c.id] = key;
        } else if (c.verb == "createex") {
            // As the Win32 store makes it, with the 64-bit view of HKLM.
            HKEY key = nullptr;
            DWORD disposition = 0;
            const REGSAM view = c.root == HKEY_CLASSES_ROOT ? 0 : KEY_WOW64_64KEY;
            if (RegCreateKeyExW(c.root, c.text.c_str(), 0, nullptr, 0, MAXIMUM_ALLOWED | view, nullptr, &key,
                                &disposition) == ERROR_SUCCESS)
                keys[c.id] = key;
        } else if (c.verb == "set") {
            RegSetValueExW(keys[c.id], c.text.c_str(), 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
        } else if (c.verb == "query") {
            DWORD type = 0;
            DWORD size = c.bufferSize;
            buffer.resize(std::max<DWORD>(size, 1));
            RegQueryValueExW(keys[c.id], c.text.c_str(), nullptr, &type, c.withBuffer ? buffer.data() : nullptr, &size);
        } else if (c.verb == "delvalue") {
            RegDeleteValueW(keys[c.id], c.text.c_str());
        } else if (c.verb == "delkey") {
            RegDeleteKeyW(keys[c.id], c.text.c_str());
        } else if (c.verb == "enumkey" || c.verb == "enumvalue") {
            // As the store asks: a name of up to 256 characters.
            wchar_t name[256];
            DWORD length = 256;
            if (c.verb == "enumkey")
                RegEnumKeyExW(keys[c.id], c.index, name, &length, nullptr, nullptr, nullptr, nullptr);
            else
                RegEnumValueW(keys[c.id], c.index, name, &length, nullptr, nullptr, nullptr, nullptr);
        } else if (c.verb == "enumvaluedata") {
            wchar_t name[256];
            DWORD length = 256;
            DWORD type = 0;
            DWORD size = 1024;
            buffer.resize(size);
            RegEnumValueW(keys[c.id], c.index, name, &length, nullptr, &type, buffer.data(), &size);
        } else if (c.verb == "isempty") {
            DWORD subkeys = 0, values = 0;
            RegQueryInfoKeyW(keys[c.id], nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr);
        } else if (c.verb == "setat") {
            // As the Win32 store makes it: one call, but in the 64-bit view of HKLM.
            if (c.root == HKEY_LOCAL_MACHINE) {
                HKEY key = nullptr;
                if (RegCreateKeyExW(c.root, c.text.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key,
                                    nullptr) == ERROR_SUCCESS) {
                    RegSetValueExW(key, c.name.c_str(), 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
                    RegCloseKey(key);
                }
            } else {
                RegSetKeyValueW(c.root, c.text.c_str(), c.name.c_str(), c.type, c.data.data(),
                                static_cast<DWORD>(c.data.size()));
            }
        } else if (c.verb == "delvalueat") {
            RegDeleteKeyValueW(c.root, c.text.c_str(), c.name.c_str());
        } else if (c.verb == "delkeyat") {
            const std::wstring path = c.text.empty() ? c.name : c.text + L"\\" + c.name;
            RegDeleteKeyW(c.root, path.c_str());
        } else if (c.verb == "close") {
            const auto it = keys.find(c.id);
            if (it != keys.end()) {
                RegCloseKey(it->second);
                keys.erase(it);
            }
        }
    }
}

// Set by main when dialog mode is given a trace; null means that the dialog starts without
// registry calls. It points to a local of main, which outlives the modal dialog.
const std::vector<Phase>* g_startupCalls = nullptr;

INT_PTR CALLBACK EmptyDialog(HWND hwnd, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        // WM_INITDIALOG arrives before the dialog is shown, so the calls delay its appearance as
        // start-up work would. All phases run, one after the other.
        if (g_startupCalls)
            for (const Phase& phase : *g_startupCalls)
                Replay(phase.calls);
        return TRUE;
    case WM_COMMAND:
        // The default dialog handling turns WM_CLOSE into this command, so closing the window ends
        // up here too.
        if (LOWORD(wp) == IDCANCEL)
            EndDialog(hwnd, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// The page's frame: a modal frame with a caption and a system menu, in the
// page's dialog units and font.
INT_PTR RunEmptyDialog()
{
    struct {
        DLGTEMPLATE head;
        WORD menu, windowClass;
        wchar_t title[8];
        WORD pointSize;
        wchar_t font[13];
    } tmpl{};
    tmpl.head.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    tmpl.head.cx = 351;
    tmpl.head.cy = 206;
    wcscpy(tmpl.title, L"empty");
    tmpl.pointSize = 9;
    wcscpy(tmpl.font, L"MS Shell Dlg");
    // Returns only after EmptyDialog has called EndDialog.
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &tmpl.head, nullptr, EmptyDialog, 0);
}

} // namespace

// Dialog mode takes an optional trace, while replay needs exactly a trace and a count. Anything
// else prints the usage and returns 2.
int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "dialog") {
#ifdef WITH_COMMON_CONTROLS
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
#endif
        std::vector<Phase> calls;
        if (argc > 2) {
            // Read and decoded before the dialog exists, so that only the registry calls
            // themselves fall into its initialisation.
            calls = ReadTrace(argv[2]);
            g_startupCalls = &calls;
        }
        RunEmptyDialog();
        return 0;
    }
    if (mode == "replay" && argc == 4) {
        const std::vector<Phase> phases = ReadTrace(argv[2]);
        const int runs = std::atoi(argv[3]);
        // The phases keep their trace order within a run, since one may depend on the registry
        // state the previous one left. A phase "associate" is reported as "associate_us", the name
        // page_bench gives its own samples.
        for (int i = 0; i < runs; ++i)
            for (const Phase& phase : phases) {
                const double start = benchclock::NowMicroseconds();
                Replay(phase.calls);
                benchclock::Report("sample", phase.name + "_us", benchclock::NowMicroseconds() - start);
            }
        return 0;
    }
    std::fprintf(stderr, "usage: bench_baseline dialog [trace] | replay <trace> <runs>\n");
    return 2;
}
