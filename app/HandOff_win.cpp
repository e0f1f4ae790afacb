#include "app/HandOff_win.h"

#include <windows.h>

#include "app/LanguageChoice.h"
#include "app/OpenRequest.h"
#include "base/Paths.h"
#include "base/Platform.h"
#include "catalogue/PageTexts.h"
#include "win/Handles.h"

namespace brellin {
namespace {

constexpr wchar_t kAppName[] = L"brellin";

// Text 35061 in the language the page would show.
std::wstring NeedPlayerText(const std::wstring& programDir)
{
    const LanguageChoice choice = ChooseLanguage(
        programDir, RealFileSystem(),
        [&] {
            return static_cast<int>(
                GetPrivateProfileIntW(L"Option", L"Language", 0, (programDir + L"pz.ini").c_str()));
        },
        GetSystemDefaultLangID());
    win::UniqueModule library;
    if (!choice.libraryPath.empty())
        library.reset(LoadLibraryExW(choice.libraryPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    wchar_t text[512] = {};
    if (!library || LoadStringW(library.get(), kTextNeedPlayer, text, 512) == 0)
        LoadStringW(GetModuleHandleW(nullptr), kTextNeedPlayer, text, 512);
    return text;
}

} // namespace

int HandOffToPlayer(const std::wstring& file)
{
    AssocSettings settings;
    settings.m_programDir = ProgramDirectoryOf(RunningProgramPath());
    settings.m_mplayerPath = settings.m_programDir + L"mplayer.exe";
    if (!PathExists(settings.m_mplayerPath)) {
        MessageBoxW(nullptr, NeedPlayerText(settings.m_programDir).c_str(), kAppName, MB_OK);
        return 2;
    }
    settings.m_specialConfigPresent = PathExists(settings.m_programDir + L"SpecialConfig");
    const std::optional<std::wstring> command = HandOffCommandLine(settings, file);
    if (!command)
        return 3;
    std::wstring line = *command;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(settings.m_mplayerPath.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return 4;
    win::UniqueKernelHandle process(started.hProcess);
    win::UniqueKernelHandle thread(started.hThread);
    return 0;
}

} // namespace brellin
