#include "app/HandOff_win.h"

#include <windows.h>

#include "app/LanguageChoice_win.h"
#include "app/OpenRequest.h"
#include "assoc/Win32Registry.h"
#include "base/Paths.h"
#include "base/Platform.h"
#include "base/Strings.h"
#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"
#include "catalogue/PageTexts.h"
#include "config/Config.h"
#include "session/AssociationSession.h"
#include "win/Handles.h"
#include "win/ResourceTexts.h"
#include "win/SystemServices.h"

namespace brellin {
namespace {

constexpr wchar_t kAppName[] = L"brellin";

// A text in the language the page would show; the built-in one where the library has none.
std::wstring PageText(const std::wstring& programDir, unsigned id)
{
    const win::UniqueModule library = LoadLanguageLibrary(ChooseDistributionLanguage(programDir));
    std::wstring text = library ? win::ResourceTextSource(library.get()).Load(id) : std::wstring();
    return text.empty() ? win::ResourceTextSource(GetModuleHandleW(nullptr)).Load(id) : text;
}

// The user double-clicked a file: whatever keeps the player from starting is said.
int Refuse(const std::wstring& programDir, const std::wstring& file, const std::wstring& reason, int code)
{
    const std::wstring text = FillIn(PageText(programDir, kTextHandOffFailed), {file});
    MessageBoxW(nullptr, (text + L"\r\n\r\n" + reason).c_str(), kAppName, MB_OK | MB_ICONERROR);
    return code;
}

} // namespace

int HandOffToPlayer(const std::wstring& file)
{
    const std::wstring programDir = ProgramDirectoryOf(RunningProgramPath());
    CMConfig config;
    config.Load(programDir + L"pz.ini");
    // The command line of an ordinary association of the file's extension;
    // the texts play no part in it.
    const Catalogue catalogue = BuildCatalogue(BuiltinTextSource());
    const AssociationSession session(Win32Registry(), RealFileSystem(), catalogue, programDir, config);
    const AssocSettings& settings = session.Settings();
    if (!session.PlayerPresent()) {
        MessageBoxW(nullptr, PageText(programDir, kTextNeedPlayer).c_str(), kAppName, MB_OK);
        return 2;
    }
    const std::optional<std::wstring> command = HandOffCommandLine(settings, file);
    if (!command)
        return Refuse(programDir, file, PageText(programDir, kTextHandOffBadName), 3);
    // CreateProcessW may write into the command line it is given, so it gets a copy that can be
    // changed.
    std::wstring line = *command;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(settings.m_mplayerPath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return Refuse(programDir, file, win::SystemErrorText(GetLastError()), 4);
    // Closing these handles does not end the player. Nothing waits for it, so 0 says that it
    // started, not that it opened the file.
    win::UniqueKernelHandle process(started.hProcess);
    win::UniqueKernelHandle thread(started.hThread);
    return 0;
}

} // namespace brellin
