#pragma once
// The real surroundings of brellinc: console or redirected output, pz.ini,
// the system's error texts, the shell's answer to "what opens this", files.
#include <string>

#include "cli/Cli.h"

namespace brellin {

// WriteConsoleW on a console; UTF-8 with CR LF line ends when redirected to a
// file or a pipe.
class StdOutput final : public CliOutput {
public:
    void Out(const std::wstring& text) override;
    void Err(const std::wstring& text) override;
};

SettingsRead ReadSettingsFile(const std::wstring& path, std::string* bytes);
std::wstring SystemErrorText(long error);
// AssocQueryStringW(ASSOCSTR_COMMAND) for "." + extension and its default verb.
std::wstring ShellOpenCommand(const std::wstring& extension);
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
