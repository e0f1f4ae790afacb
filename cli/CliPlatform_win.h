#pragma once
// The real surroundings of brellinc: console or redirected output, pz.ini,
// the system's error texts, the shell's answer to "what opens this", files.
#include <windows.h>

#include <string>

#include "assoc/ShellRefresh_win.h"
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

// The shell as brellinc needs it. shell32 is loaded from the system
// directory as the dialog loads it (win::LoadSystemLibrary with `load`),
// while the registry is written, and kept: importing it would cost every
// start of the program its loading.
class CliShell final : public ShellNotifier {
public:
    explicit CliShell(win::LoadLibraryExFunction load = LoadLibraryExW) : m_shell32(L"shell32.dll", load) {}

    void Prepare() override { m_shell32.Start(); }

    // SHChangeNotify(SHCNE_ASSOCCHANGED): what a script's change needs; the
    // dialog's icon-size broadcasts are left out.
    void BroadcastSettingChange(unsigned) override {}
    void NotifyAssociationsChanged() override { brellin::NotifyAssociationsChanged(m_shell32); }

private:
    win::BackgroundLibrary m_shell32;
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
