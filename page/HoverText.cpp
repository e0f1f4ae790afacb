#include "page/HoverText.h"

#include "assoc/RegistryNames.h"
#include "assoc/RegisteredApplication.h"
#include "assoc/Registration.h"
#include "base/Strings.h"
#include "session/CurrentHandler.h"

namespace brellin {
namespace {

std::wstring RegistryNameOfProgram(RegistryStore& store, const std::wstring& command)
{
    const std::wstring program = ProgramOfCommand(command, UnquotedCommand::ThroughExe);
    const std::wstring file = program.substr(program.find_last_of(L"\\/") + 1);
    if (file.empty())
        return {};
    const std::wstring friendly = ClassKeyText(store, L"Applications\\" + file, L"FriendlyAppName");
    if (!friendly.empty())
        return friendly;
    const size_t dot = file.size() >= 4 ? file.size() - 4 : std::wstring::npos;
    return dot != std::wstring::npos && LowerAscii(file.substr(dot)) == L".exe" ? file.substr(0, dot) : file;
}

} // namespace

std::wstring HoverTextOf(const PageTexts& texts, const HoverFacts& f)
{
    std::wstring text = f.appName.empty() ? FillIn(texts.m_textOpensWithNothing, {f.extension})
                                          : FillIn(texts.m_textOpensWith, {f.extension, f.appName, f.progId});
    if (f.chosenInWindows && f.oursBehindChoice)
        text += L"\r\n" + FillIn(texts.m_textUserChoiceWins, {f.extension});
    return text;
}

HoverFacts ReadHoverFacts(RegistryStore& store, const std::wstring& extension,
                          const std::function<std::wstring(const std::wstring&)>& shellName)
{
    HoverFacts f;
    f.extension = extension;
    const CurrentHandler now = CurrentHandlerOf(store, extension);
    const std::wstring ours = RegistryFolded(ProgramKeyOf(extension));
    f.progId = now.progId;
    f.chosenInWindows = now.chosenInWindows;
    f.oursBehindChoice = now.chosenInWindows && RegistryFolded(now.progId) != ours &&
                         RegistryFolded(now.extensionsOwn) == ours;
    if (!now.classExists)
        return f;
    if (shellName)
        f.appName = shellName(f.progId);
    if (f.appName.empty())
        f.appName = RegistryNameOfProgram(store, now.command);
    return f;
}

} // namespace brellin
