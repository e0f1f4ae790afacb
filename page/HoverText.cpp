/*
 * Works out which program opens a format now and words the answer for the tooltip. ReadHoverFacts
 * gathers the facts from the registry store, and HoverTextOf turns them into text without reading
 * anything itself. Class lookups choose between the per-user and the machine root anew for each
 * key. A failed read comes back as an empty string, which the callers take as nothing being there.
 */
#include "page/HoverText.h"

#include "assoc/AssocScope.h"
#include "assoc/CReg.h"
#include "assoc/RegistryNames.h"
#include "assoc/RegisteredApplication.h"
#include "assoc/Registration.h"
#include "base/Strings.h"

namespace brellin {
namespace {

std::wstring TextValue(RegistryStore& store, RegRoot root, const std::wstring& path, const std::wstring& name)
{
    // A missing value, a failed read and a value of another type all come back empty, so callers
    // cannot tell them apart.
    CReg reg(store);
    return reg.QueryString(root, path, name) && reg.Type() == kRegSz ? reg.Text() : std::wstring();
}

bool KeyExists(RegistryStore& store, const ClassRoot& classes, const std::wstring& key)
{
    StoreKey opened(store);
    return store.OpenKey(classes.root, classes.PathOf(key), RegAccess::Read, opened.put()) == kRegOk;
}

// The per-user class key when there is one, else the machine's; nothing when
// neither exists.
const ClassRoot* ClassesHolding(RegistryStore& store, const std::wstring& key)
{
    static const ClassRoot user = ClassRootOf(AssocScope::User);
    static const ClassRoot machine = ClassRootOf(AssocScope::Machine);
    if (KeyExists(store, user, key))
        return &user;
    return KeyExists(store, machine, key) ? &machine : nullptr;
}

std::wstring ClassText(RegistryStore& store, const std::wstring& key, const std::wstring& name = L"")
{
    // The key decides the root, not the value: a per-user key that lacks the value still hides the
    // machine's one.
    const ClassRoot* classes = ClassesHolding(store, key);
    return classes ? TextValue(store, classes->root, classes->PathOf(key), name) : std::wstring();
}

// The command of the class's default verb, "open" when it names none.
std::wstring CommandOf(RegistryStore& store, const std::wstring& progId)
{
    // Verb and command are looked up separately, so a per-user verb can lead to a command under
    // the machine's key.
    std::wstring verb = ClassText(store, progId + L"\\shell");
    if (verb.empty())
        verb = L"open";
    return ClassText(store, progId + L"\\shell\\" + verb + L"\\command");
}

std::wstring RegistryNameOfProgram(RegistryStore& store, const std::wstring& progId)
{
    const std::wstring program = ProgramOfCommand(CommandOf(store, progId), UnquotedCommand::ThroughExe);
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare file name is
    // kept whole.
    const std::wstring file = program.substr(program.find_last_of(L"\\/") + 1);
    if (file.empty())
        return {};
    const std::wstring friendly = ClassText(store, L"Applications\\" + file, L"FriendlyAppName");
    if (!friendly.empty())
        return friendly;
    // For play.exe the size is 8 and dot is 4, which leaves play; names under four characters skip
    // the subtraction, which would wrap.
    const size_t dot = file.size() >= 4 ? file.size() - 4 : std::wstring::npos;
    return dot != std::wstring::npos && LowerAscii(file.substr(dot)) == L".exe" ? file.substr(0, dot) : file;
}

} // namespace

std::wstring FillIn(const std::wstring& text, const std::wstring& a1, const std::wstring& a2, const std::wstring& a3)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A % at the very end, or before anything but 1 to 3, is copied as it stands.
        if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] >= L'1' && text[i + 1] <= L'3') {
            out += text[i + 1] == L'1' ? a1 : text[i + 1] == L'2' ? a2 : a3;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::wstring HoverTextOf(const PageTexts& texts, const HoverFacts& f)
{
    std::wstring text = f.appName.empty() ? FillIn(texts.m_textOpensWithNothing, f.extension)
                                          : FillIn(texts.m_textOpensWith, f.extension, f.appName, f.progId);
    if (f.chosenInWindows && f.oursBehindChoice)
        text += L"\r\n" + FillIn(texts.m_textUserChoiceWins, f.extension);
    return text;
}

HoverFacts ReadHoverFacts(RegistryStore& store, const std::wstring& extension,
                          const std::function<std::wstring(const std::wstring&)>& shellName)
{
    HoverFacts f;
    f.extension = extension;
    const std::wstring ours = RegistryFolded(ProgramKeyOf(extension));
    const std::wstring extensionsOwn = ProgIdOf(store, extension);
    f.progId = UserChoiceOf(store, extension);
    f.chosenInWindows = !f.progId.empty();
    // The choice hides the player only when it names another class while the extension's own class
    // is still ours.
    if (f.chosenInWindows)
        f.oursBehindChoice = RegistryFolded(f.progId) != ours && RegistryFolded(extensionsOwn) == ours;
    else
        f.progId = extensionsOwn;
    // progId may be set here while appName stays empty: a class without a key gets the same text
    // as no class.
    if (f.progId.empty() || !ClassesHolding(store, f.progId))
        return f;
    if (shellName)
        f.appName = shellName(f.progId);
    if (f.appName.empty())
        f.appName = RegistryNameOfProgram(store, f.progId);
    return f;
}

std::wstring UserChoiceOf(RegistryStore& store, const std::wstring& extension)
{
    return TextValue(store, RegRoot::CurrentUser, ExplorerKeyOf(extension) + L"\\UserChoice", L"ProgId");
}

std::wstring ProgIdOf(RegistryStore& store, const std::wstring& extension)
{
    return ClassText(store, ExtensionKeyOf(extension));
}

} // namespace brellin
