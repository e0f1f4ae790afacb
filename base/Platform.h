#pragma once
// The few things the portable core needs from the operating system. On Windows
// they are the Win32 calls named below; natively they are POSIX stand-ins.
// Code that must be testable with fakes takes a FileSystem& instead of calling
// these directly.
#include <string>
#include <string_view>
#include <vector>

namespace brellin {

// GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES: a file or a directory.
bool PathExists(const std::wstring& path);

// GetModuleFileNameW(nullptr, buf, 260): the running program's full path.
std::wstring RunningProgramPath();

// Reads the whole file. Other programs may have it open for reading or writing
// (share read|write|delete). False when it cannot be opened or read.
bool ReadWholeFile(const std::wstring& path, std::string& bytes);

// The names (without the folder) of the files, not folders, that a search
// pattern such as "C:\P\skin\micons*.dll" matches, in the order the system
// lists them: FindFirstFileW and FindNextFileW. Natively the pattern's last
// part is matched with fnmatch.
std::vector<std::wstring> FindFiles(const std::wstring& pattern);

// MultiByteToWideChar(CP_ACP): bytes in the system's ANSI code page to UTF-16.
// Natively the bytes are taken as Latin-1.
std::wstring DecodeAnsi(std::string_view bytes);

// The same operations behind an interface, for code whose tests fake the disk
// and the program path.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool Exists(const std::wstring& path) const = 0;
    virtual std::wstring ProgramPath() const = 0;
    // FindFiles; a disk that only answers Exists lists nothing.
    virtual std::vector<std::wstring> FindFiles(const std::wstring&) const { return {}; }
};

// The real one: PathExists, RunningProgramPath and FindFiles.
const FileSystem& RealFileSystem();

} // namespace brellin
