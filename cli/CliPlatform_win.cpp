/*
 * Puts the command-line tool on top of Windows: console or redirected output, settings and export
 * files, and the start that ties them together. RunBrellinc picks a language, builds texts, file
 * system, output and shell as locals, hands them to RunCli in one CliEnvironment, and returns its
 * exit code. A failed write does not stop the command: StdOutput remembers it, and RunBrellinc
 * looks at it once, after RunCli is done.
 */
#include "cli/CliPlatform_win.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "app/LanguageChoice_win.h"
#include "assoc/Win32Registry.h"
#include "base/Paths.h"
#include "base/Platform.h"
#include "base/Strings.h"
#include "cli/CliTexts.h"
#include "win/Handles.h"
#include "win/ResourceTexts.h"
#include "win/SystemServices.h"

namespace brellin {
namespace {

// Before Windows 8 a console's buffer comes from a 64 KB heap, and one large
// WriteConsoleW fails whole: the text goes in pieces well below that.
constexpr size_t kConsolePieceUnits = 8192;

bool WriteAll(HANDLE handle, const char* data, size_t size)
{
    // WriteFile may take fewer bytes than offered, to a pipe for instance, so data and size move
    // on by what was really written. With full writes, 2.5 MiB goes out as 1 MiB, 1 MiB and 0.5
    // MiB; size 0 succeeds without a call.
    while (size > 0) {
        DWORD written = 0;
        const DWORD part = static_cast<DWORD>(std::min<size_t>(size, 1u << 20));
        // A success that wrote nothing counts as a failure, or the loop would never end.
        if (!WriteFile(handle, data, part, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// False when the text could not be written (a closed pipe, a full disk). No
// handle at all is a parent that wants no output, which is no failure.
bool Write(DWORD which, const std::wstring& text)
{
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return true;
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, which makes it the test for redirection;
    // the mode itself is not used.
    if (GetConsoleMode(handle, &mode)) {
        for (const std::wstring_view piece : PiecesOf(text, kConsolePieceUnits)) {
            for (size_t done = 0; done < piece.size();) {
                DWORD written = 0;
                if (!WriteConsoleW(handle, piece.data() + done, static_cast<DWORD>(piece.size() - done), &written,
                                   nullptr) ||
                    written == 0)
                    return false;
                done += written;
            }
        }
        return true;
    }
    std::wstring crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (const wchar_t c : text) {
        if (c == L'\n')
            crlf += L'\r';
        crlf += c;
    }
    const std::string utf8 = ToUtf8(crlf);
    return WriteAll(handle, utf8.data(), utf8.size());
}

} // namespace

void StdOutput::Out(const std::wstring& text)
{
    // Write stands to the left of || so that it runs even after an earlier failure; the other way
    // round, the first failure would silence all later text.
    m_failed = !Write(STD_OUTPUT_HANDLE, text) || m_failed;
}

void StdOutput::Err(const std::wstring& text)
{
    m_failed = !Write(STD_ERROR_HANDLE, text) || m_failed;
}

bool CliFileSystem::Exists(const std::wstring& path) const
{
    return PathExists(path);
}

SettingsRead ReadSettingsFile(const std::wstring& path, std::string* bytes)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only these two codes mean that there is no file. Others, such as access denied, are
        // Unreadable, so a file that exists but is closed to the user is not taken for an absent
        // one.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? SettingsRead::Missing
                                                                              : SettingsRead::Unreadable;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) || !ReadWholeFile(path, *bytes))
        return SettingsRead::Unreadable;
    return SettingsRead::Read;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes, long* error)
{
    // The same directory means the same volume, which the move needs: without
    // MOVEFILE_COPY_ALLOWED, MoveFileExW cannot cross volumes. A leftover of this name is
    // overwritten by CREATE_ALWAYS.
    const std::wstring temporary = path + L".brellinc-part";
    bool ok = false;
    {
        // Opened without sharing, so the handle must be closed by the end of this block before the
        // file can be moved or deleted.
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
    // Read before DeleteFileW, which could replace the code with its own.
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
    const win::UniqueModule language = LoadLanguageLibrary(choice);

    const TableTextSource builtin = CliBuiltinTextSource();
    // Declared after the module handle and so destroyed before it: the library stays loaded for as
    // long as its texts can be asked for. Stays empty when no library was loaded, and the built-in
    // table then serves as both sources.
    std::optional<win::ResourceTextSource> library;
    if (language)
        library.emplace(language.get());
    const CliTextSource texts(library ? *library : static_cast<const TextSource&>(builtin), builtin);

    // "C:\Apps\brellinc.exe" gives "C:\Apps\brellin.exe". Without a backslash rfind returns npos,
    // npos + 1 wraps to 0, and the bare file name remains.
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
    // argv[0] is the program itself, not an argument.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    const int exitCode = RunCli(args, env);
    // Lost output outranks the command's own result, so a script with a cut-off listing does not
    // see success.
    return output.Failed() ? kExitOutputFailed : exitCode;
}

} // namespace brellin
