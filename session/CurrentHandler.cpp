#include "session/CurrentHandler.h"

#include "assoc/AssocScope.h"
#include "assoc/CReg.h"
#include "assoc/Registration.h"

namespace brellin {
namespace {

std::wstring TextValue(RegistryStore& store, RegRoot root, const std::wstring& path, const std::wstring& name)
{
    CReg reg(store);
    return reg.QueryString(root, path, name) && reg.Type() == kRegSz ? reg.Text() : std::wstring();
}

// The per-user class key when there is one, else the machine's; nothing when
// neither exists.
const ClassRoot* ClassesHolding(RegistryStore& store, const std::wstring& key)
{
    static const ClassRoot user = ClassRootOf(AssocScope::User);
    static const ClassRoot machine = ClassRootOf(AssocScope::Machine);
    if (KeyExists(store, user.root, user.PathOf(key)))
        return &user;
    return KeyExists(store, machine.root, machine.PathOf(key)) ? &machine : nullptr;
}

} // namespace

std::wstring ClassKeyText(RegistryStore& store, const std::wstring& key, const std::wstring& name)
{
    const ClassRoot* classes = ClassesHolding(store, key);
    return classes ? TextValue(store, classes->root, classes->PathOf(key), name) : std::wstring();
}

std::wstring UserChoiceOf(RegistryStore& store, const std::wstring& extension)
{
    return TextValue(store, RegRoot::CurrentUser, ExplorerKeyOf(extension) + L"\\UserChoice", L"ProgId");
}

std::wstring ProgIdOf(RegistryStore& store, const std::wstring& extension)
{
    return ClassKeyText(store, ExtensionKeyOf(extension));
}

CurrentHandler CurrentHandlerOf(RegistryStore& store, const std::wstring& extension)
{
    CurrentHandler now;
    now.extensionsOwn = ProgIdOf(store, extension);
    now.progId = UserChoiceOf(store, extension);
    now.chosenInWindows = !now.progId.empty();
    if (!now.chosenInWindows)
        now.progId = now.extensionsOwn;
    now.classExists = !now.progId.empty() && ClassesHolding(store, now.progId);
    if (!now.classExists)
        return now;
    std::wstring verb = ClassKeyText(store, now.progId + L"\\shell");
    if (verb.empty())
        verb = L"open";
    now.command = ClassKeyText(store, now.progId + L"\\shell\\" + verb + L"\\command");
    return now;
}

} // namespace brellin
