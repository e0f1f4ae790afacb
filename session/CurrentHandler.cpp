/*
 * Works out which class and command open an extension, using registry reads alone.
 * CurrentHandlerOf takes the user's choice or else the extension's own class, checks that the
 * class has a key, and follows its default verb to the command. Each class key is located
 * separately, so the class, its verb and its command may come from different roots.
 */
#include "session/CurrentHandler.h"

#include <optional>

#include "assoc/AssocScope.h"
#include "assoc/CReg.h"
#include "assoc/Registration.h"
#include "session/ClassesShown.h"

namespace brellin {
namespace {

std::wstring TextValue(RegistryStore& store, RegRoot root, const std::wstring& path, const std::wstring& name)
{
    CReg reg(store);
    // A value of another type reads as empty, just like a missing one.
    return reg.QueryString(root, path, name) && reg.Type() == kRegSz ? reg.Text() : std::wstring();
}

// The class root of the key Windows shows; nothing when neither exists.
std::optional<ClassRoot> ClassesHolding(RegistryStore& store, const std::wstring& key)
{
    const AssocScope scope = ScopeShowing(store, key);
    const ClassRoot classes = ClassRootOf(scope);
    if (scope == AssocScope::Machine && !KeyExists(store, classes.root, classes.PathOf(key)))
        return std::nullopt;
    return classes;
}

} // namespace

std::wstring ClassKeyText(RegistryStore& store, const std::wstring& key, const std::wstring& name)
{
    const std::optional<ClassRoot> classes = ClassesHolding(store, key);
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
    // A chosen class without a key is final: the extension's own class is not tried instead, and
    // the command stays empty.
    now.classExists = !now.progId.empty() && ClassesHolding(store, now.progId).has_value();
    if (!now.classExists)
        return now;
    std::wstring verb = ClassKeyText(store, now.progId + L"\\shell");
    // With no default verb named, the command is read from shell\open\command under the class.
    if (verb.empty())
        verb = L"open";
    now.command = ClassKeyText(store, now.progId + L"\\shell\\" + verb + L"\\command");
    return now;
}

} // namespace brellin
