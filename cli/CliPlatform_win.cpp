#include "cli/CliPlatform_win.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <memory>

#include "app/LanguageChoice_win.h"
#include "assoc/Win32Registry.h"
#include "base/Paths.h"
#include "base/Platform.h"
#include "base/Strings.h"
#include "cli/CliTexts.h"
#include "win/Handles.h"
#include "win/SystemServices.h"

namespace brellin {
namespace {

void Write(DWORD which, const std::wstring& text)
{
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        DWORD written = 0;
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    std::wstring crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (const wchar_t c : text) {
        if (c == L'\n')
            crlf += L'\r';
        crlf += c;
    }
    const std::string utf8 = ToUtf8(crlf);
    DWORD written = 0;
    WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

// The string table of a module read as LoadStringW reads it (blocks of 16
// counted strings), with kernel32 alone.
class ModuleTextSource final : public TextSource {
public:
    explicit ModuleTextSource(HMODULE module) : m_module(module) {}
    std::wstring Load(unsigned id) const override
    {
        HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(id / 16 + 1), MAKEINTRESOURCEW(6)); // RT_STRING
        if (!found)
            return {};
        const auto* data = static_cast<const WCHAR*>(LockResource(LoadResource(m_module, found)));
        const DWORD units = SizeofResource(m_module, found) / sizeof(WCHAR);
        if (!data)
            return {};
        DWORD at = 0;
        for (unsigned i = 0; i < id % 16 && at < units; ++i)
            at += 1 + data[at];
        if (at >= units || at + 1 + data[at] > units)
            return {};
        return std::wstring(data + at + 1, data[at]);
    }

private:
    HMODULE m_module; // not owned
};

} // namespace

void StdOutput::Out(const std::wstring& text)
{
    Write(STD_OUTPUT_HANDLE, text);
}

void StdOutput::Err(const std::wstring& text)
{
    Write(STD_ERROR_HANDLE, text);
}

bool CliFileSystem::Exists(const std::wstring& path) const
{
    return PathExists(path);
}

SettingsRead ReadSettingsFile(const std::wstring& path, std::string* bytes)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? SettingsRead::Missing
                                                                              : SettingsRead::Unreadable;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) || !ReadWholeFile(path, *bytes))
        return SettingsRead::Unreadable;
    return SettingsRead::Read;
}

HMODULE CliShell::Module(Library& library)
{
    if (!library.tried) {
        library.tried = true;
        library.module.reset(win::LoadSystemLibrary(library.name, m_load));
    }
    return library.module.get();
}

void CliShell::NotifyAssociationsChanged()
{
    using ChangeNotify = void(WINAPI*)(LONG, UINT, LPCVOID, LPCVOID);
    if (const auto notify = win::FunctionOf<ChangeNotify>(Module(m_shell32), "SHChangeNotify"))
        notify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes, long* error)
{
    const std::wstring temporary = path + L".brellinc-part";
    bool ok = false;
    {
        win::UniqueFile file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            *error = static_cast<long>(GetLastError());
            return false;
        }
        DWORD written = 0;
        ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
             written == bytes.size();
        *error = ok ? 0 : static_cast<long>(GetLastError());
    }
    if (ok && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    if (ok)
        *error = static_cast<long>(GetLastError());
    DeleteFileW(temporary.c_str());
    return false;
}

int RunBrellinc(int argc, wchar_t** argv)
{
    const std::wstring self = RunningProgramPath();
    const std::wstring programDir = ProgramDirectoryOf(self);
    const LanguageChoice choice = ChooseDistributionLanguage(programDir);
    win::UniqueModule language;
    if (choice.libraryPath.size() > 2)
        language.reset(LoadLibraryExW(choice.libraryPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));

    const TableTextSource builtin = CliBuiltinTextSource();
    std::unique_ptr<TextSource> library;
    if (language)
        library = std::make_unique<ModuleTextSource>(language.get());
    const CliTextSource texts(library ? *library : static_cast<const TextSource&>(builtin), builtin);

    const CliFileSystem fs(self.substr(0, self.rfind(L'\\') + 1) + L"brellin.exe");
    StdOutput output;
    CliEnvironment env{Win32Registry(), fs, programDir, texts, output};
    env.readSettings = ReadSettingsFile;
    // As brellinc has always printed it: "error <n>" without a system text.
    env.errorText = [](long error) { return win::SystemErrorText(static_cast<unsigned long>(error), L"error ", true); };
    CliShell shell;
    env.writeFile = WriteWholeFile;
    env.shell = &shell;

    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return RunCli(args, env);
}

} // namespace brellin
