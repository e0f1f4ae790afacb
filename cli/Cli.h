#pragma once
// brellinc: the page's associations from the command line. Everything the
// program does runs here, on the given registry, disk and output; the Win32
// main (main_win.cpp) only supplies the real ones.
//   CliEnvironment env{store, fs, programDir, texts, out};
//   int exitCode = RunCli({L"associate", L"--all"}, env);
#include <functional>
#include <string>
#include <vector>

#include "assoc/RegistryStore.h"
#include "assoc/ShellRefresh.h"
#include "base/Platform.h"
#include "base/TextSource.h"

namespace brellin {

// kExitOutputFailed: what the command printed could not be written (a closed
// pipe, a full disk); whatever else it did was done. kExitStaysForAllUsers:
// done for this account, but formats that an administrator associated for
// all users stay (each named on standard error), nothing else failed.
enum CliExit : int { kExitDone = 0, kExitFailed = 1, kExitUsage = 2, kExitOutputFailed = 3, kExitStaysForAllUsers = 4 };

// Where the program writes: standard output and standard error, whole lines.
class CliOutput {
public:
    virtual ~CliOutput() = default;
    virtual void Out(const std::wstring& text) = 0;
    virtual void Err(const std::wstring& text) = 0;
};

enum class SettingsRead { Read, Missing, Unreadable };

struct CliEnvironment {
    CliEnvironment(RegistryStore& s, const FileSystem& f, std::wstring dir, const TextSource& t, CliOutput& o)
        : store(s), fs(f), programDir(std::move(dir)), texts(t), output(o)
    {
    }

    RegistryStore& store;
    // Exists() for the player's files; ProgramPath() is the handler of Flash
    // and DirectShow formats (the dialog's program, beside this one).
    const FileSystem& fs;
    std::wstring programDir; // the distribution's directory, trailing backslash
    const TextSource& texts; // the language the dialog would use
    CliOutput& output;
    // pz.ini's bytes.
    std::function<SettingsRead(const std::wstring& path, std::string* bytes)> readSettings;
    // The system's text for a registry or file error code.
    std::function<std::wstring(long error)> errorText;
    // Writes the whole file or nothing; false with the error code.
    std::function<bool(const std::wstring& path, const std::string& bytes, long* error)> writeFile;
    ShellNotifier* shell = nullptr; // told once associations changed
};

int RunCli(const std::vector<std::wstring>& args, CliEnvironment& env);

} // namespace brellin
