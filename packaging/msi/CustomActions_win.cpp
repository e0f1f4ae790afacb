// brellinmsi.dll: the package's custom actions (mplayer.wxs).
//   Prepare        immediate, before anything is written: ASSOCIATE checked,
//                  the deferred actions' data set
//   Associate      deferred: brellinc associate; when it fails, brellinc
//                  restore at once, so that nothing is left behind also where
//                  rollback actions do not run (Wine)
//   UndoAssociate  rollback of Associate: brellinc restore
//   Restore        deferred, at the uninstall: brellinc restore
// brellinc runs as the installed program, for all users, without a window, in
// the temporary folder (what it starts must not hold the program folder).
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <string>

#include "base/Strings.h"
#include "base/UniqueResource.h"
#include "cli/CliTexts.h"
#include "packaging/msi/AssociateProperty.h"
#include "win/Handles.h"
#include "win/ResourceTexts.h"

namespace {

using brellin::FromUtf8;

struct MsiHandleStorage {
    MSIHANDLE handle = 0;
    bool Held() const { return handle != 0; }
    void GiveBack() { MsiCloseHandle(handle); }
};
using UniqueMsiHandle = brellin::UniqueResource<MsiHandleStorage>;

HMODULE ThisLibrary()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisLibrary), &module);
    return module;
}

std::wstring Property(MSIHANDLE install, const wchar_t* name)
{
    DWORD size = 0;
    wchar_t none[1] = {};
    if (MsiGetPropertyW(install, name, none, &size) != ERROR_MORE_DATA)
        return {};
    std::wstring value(++size, L'\0');
    if (MsiGetPropertyW(install, name, value.data(), &size) != ERROR_SUCCESS)
        return {};
    value.resize(size);
    return value;
}

// Into the MSI log; `kind` INSTALLMESSAGE_ERROR also shows where there is a UI.
void Say(MSIHANDLE install, const std::wstring& text, INSTALLMESSAGE kind = INSTALLMESSAGE_INFO)
{
    const UniqueMsiHandle record(MsiHandleStorage{MsiCreateRecord(1)});
    // "[1]": the text as it is, brackets and all.
    MsiRecordSetStringW(record.storage().handle, 0, L"[1]");
    MsiRecordSetStringW(record.storage().handle, 1, (L"brellin: " + text).c_str());
    MsiProcessMessage(install, kind, record.storage().handle);
}

// The distribution's pz.ini, which the package carries as the binary BrellinSettings
// (empty when the distribution has none).
std::string PackagedSettings(MSIHANDLE install)
{
    const UniqueMsiHandle database(MsiHandleStorage{MsiGetActiveDatabase(install)});
    UniqueMsiHandle view;
    MSIHANDLE opened = 0;
    if (MsiDatabaseOpenViewW(database.storage().handle, L"SELECT `Data` FROM `Binary` WHERE `Name`='BrellinSettings'",
                             &opened) != ERROR_SUCCESS)
        return {};
    view.reset(MsiHandleStorage{opened});
    if (MsiViewExecute(opened, 0) != ERROR_SUCCESS)
        return {};
    MSIHANDLE fetched = 0;
    if (MsiViewFetch(opened, &fetched) != ERROR_SUCCESS)
        return {};
    const UniqueMsiHandle record(MsiHandleStorage{fetched});
    std::string bytes;
    char chunk[4096];
    for (DWORD size = sizeof chunk; MsiRecordReadStream(fetched, 1, chunk, &size) == ERROR_SUCCESS && size > 0;
         size = sizeof chunk)
        bytes.append(chunk, size);
    return bytes;
}

std::wstring TempFolder()
{
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    return length > 0 && length <= MAX_PATH ? std::wstring(path, length) : std::wstring();
}

// brellinc.exe of `folder` (trailing backslash) with `arguments`; what it
// prints goes into the log. Its exit code, or -1 when it could not start.
long RunBrellinc(MSIHANDLE install, const std::wstring& folder, const std::wstring& arguments)
{
    const std::wstring program = folder + L"brellinc.exe";
    std::wstring line = L"\"" + program + L"\" " + arguments;
    Say(install, line);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    win::UniqueKernelHandle readEnd, writeEnd;
    HANDLE r = nullptr, w = nullptr;
    if (!CreatePipe(&r, &w, &inherit, 0)) {
        Say(install, L"no pipe for brellinc's output (error " + std::to_wstring(GetLastError()) + L")");
        return -1;
    }
    readEnd.reset(r);
    writeEnd.reset(w);
    SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = w;
    startup.hStdError = w;
    PROCESS_INFORMATION started{};
    const std::wstring temp = TempFolder();
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        temp.empty() ? nullptr : temp.c_str(), &startup, &started)) {
        Say(install, program + L" could not be started (error " + std::to_wstring(GetLastError()) + L")");
        return -1;
    }
    const win::UniqueKernelHandle process(started.hProcess), thread(started.hThread);
    writeEnd.reset(); // the pipe ends with brellinc
    std::string printed;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(r, chunk, sizeof chunk, &got, nullptr) && got > 0)
        printed.append(chunk, got);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    if (!printed.empty())
        Say(install, FromUtf8(printed));
    Say(install, L"brellinc ended with " + std::to_wstring(code));
    return static_cast<long>(code);
}

// "<folder>\n<arguments>" for Associate, "<folder>" for the others.
std::wstring FolderOf(const std::wstring& data)
{
    std::wstring folder = data.substr(0, data.find(L'\n'));
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

std::wstring ArgumentsOf(const std::wstring& data)
{
    const size_t at = data.find(L'\n');
    return at == std::wstring::npos ? std::wstring() : data.substr(at + 1);
}

UINT RunRestore(MSIHANDLE install, const std::wstring& folder)
{
    return RunBrellinc(install, folder, L"restore --quiet --machine") == 0 ? ERROR_SUCCESS : ERROR_INSTALL_FAILURE;
}

} // namespace

extern "C" {

__declspec(dllexport) UINT __stdcall Prepare(MSIHANDLE install)
{
    const std::wstring value = Property(install, L"ASSOCIATE");
    const std::string settings = PackagedSettings(install);
    // brellinc's messages in English, from the texts this library carries.
    const brellin::TableTextSource builtin = brellin::CliBuiltinTextSource();
    const win::ResourceTextSource english(ThisLibrary());
    const brellin::CliTextSource texts(english, builtin);
    const brellin::AssociateRequest request = brellin::ReadAssociateProperty(value, &settings, texts);
    if (!request.error.empty()) {
        Say(install, L"ASSOCIATE=\"" + value + L"\" is refused: " + request.error, INSTALLMESSAGE_ERROR);
        return ERROR_INSTALL_FAILURE;
    }
    if (request.none) {
        Say(install, L"ASSOCIATE=none: the formats are not associated");
        return ERROR_SUCCESS;
    }
    std::wstring arguments;
    for (const std::wstring& a : request.arguments)
        arguments += (arguments.empty() ? L"" : L" ") + a;
    const std::wstring folder = Property(install, L"INSTALLFOLDER");
    MsiSetPropertyW(install, L"BrellinAssociate", (folder + L"\n" + arguments).c_str());
    MsiSetPropertyW(install, L"BrellinUndoAssociate", folder.c_str());
    return ERROR_SUCCESS;
}

__declspec(dllexport) UINT __stdcall Associate(MSIHANDLE install)
{
    const std::wstring data = Property(install, L"CustomActionData");
    const std::wstring folder = FolderOf(data);
    if (RunBrellinc(install, folder, L"associate " + ArgumentsOf(data) + L" --quiet --machine") == 0)
        return ERROR_SUCCESS;
    Say(install, L"the formats could not be associated; what was associated is given back", INSTALLMESSAGE_ERROR);
    RunRestore(install, folder);
    return ERROR_INSTALL_FAILURE;
}

__declspec(dllexport) UINT __stdcall UndoAssociate(MSIHANDLE install)
{
    RunRestore(install, FolderOf(Property(install, L"CustomActionData")));
    return ERROR_SUCCESS;
}

__declspec(dllexport) UINT __stdcall Restore(MSIHANDLE install)
{
    if (RunRestore(install, FolderOf(Property(install, L"CustomActionData"))) == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    Say(install, L"the formats could not be given back to their previous handlers", INSTALLMESSAGE_ERROR);
    return ERROR_INSTALL_FAILURE;
}

} // extern "C"
