#pragma once
// The real surroundings of brellinc: console or redirected output, pz.ini,
// the system's error texts, the shell's answer to "what opens this", files.
#include <windows.h>

#include <string>
#include <thread>

#include "cli/Cli.h"
#include "win/Handles.h"
#include "win/SystemServices.h"

namespace brellin {

// WriteConsoleW on a console; UTF-8 with CR LF line ends when redirected to a
// file or a pipe.
// Standard output and error: UTF-16 to a console, UTF-8 with CR LF to files
// and pipes. Failed() once any text could not be written.
class StdOutput final : public CliOutput {
public:
    void Out(const std::wstring& text) override;
    void Err(const std::wstring& text) override;
    bool Failed() const { return m_failed; }

private:
    bool m_failed = false;
};

SettingsRead ReadSettingsFile(const std::wstring& path, std::string* bytes);

// The shell as brellinc needs it. shell32 is loaded from the
// system directory at its first use, as the dialog loads them
// (win::LoadSystemLibrary with `load`), and kept: importing them would cost every
// start of the program their loading.
class CliShell final : public ShellNotifier {
public:
    explicit CliShell(win::LoadLibraryExFunction load = LoadLibraryExW) : m_load(load) {}
    ~CliShell() override;
    CliShell(const CliShell&) = delete;
    CliShell& operator=(const CliShell&) = delete;

    // Loads shell32 on a thread of its own while the registry is written:
    // the loading costs about as much as the whole walk under Wine.
    void Prepare() override;

    // SHChangeNotify(SHCNE_ASSOCCHANGED): what a script's change needs; the
    // dialog's icon-size broadcasts are left out.
    void BroadcastSettingChange(unsigned) override {}
    void NotifyAssociationsChanged() override;

private:
    struct Library {
        explicit Library(const wchar_t* n) : name(n) {}
        const wchar_t* name;
        bool tried = false;
        win::UniqueModule module;
    };
    HMODULE Module(Library& library);

    win::LoadLibraryExFunction m_load;
    Library m_shell32{L"shell32.dll"};
    std::thread m_loader;
};
// Into a temporary file beside it, then moved over it: whole or not at all.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes, long* error);

// The program's files for the registrations: Exists() as PathExists; the
// handler of Flash and DirectShow formats is the dialog, beside this program.
class CliFileSystem final : public FileSystem {
public:
    explicit CliFileSystem(std::wstring dialogPath) : m_dialogPath(std::move(dialogPath)) {}
    bool Exists(const std::wstring& path) const override;
    std::wstring ProgramPath() const override { return m_dialogPath; }

private:
    std::wstring m_dialogPath;
};

// The whole program: language, texts and environment as the dialog would
// have them, then RunCli.
int RunBrellinc(int argc, wchar_t** argv);

} // namespace brellin
