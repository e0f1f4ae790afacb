/*
 * Turns the scope setting into machine or user scope, and a scope into a registry root with a path
 * prefix. ChooseAssocScope holds the rule and touches no registry; DecideAssocScope probes for
 * write access only when the setting leaves the choice open.
 */
#include "assoc/AssocScope.h"

#include "base/Strings.h"

namespace brellin {
namespace {
enum class ScopeSetting { Auto, Machine, User };

ScopeSetting ParseScopeSetting(const std::wstring& text)
{
    const std::wstring lower = LowerAscii(text);
    if (lower == L"machine")
        return ScopeSetting::Machine;
    if (lower == L"user")
        return ScopeSetting::User;
    return ScopeSetting::Auto;
}
} // namespace

ClassRoot ClassRootOf(AssocScope scope)
{
    if (scope == AssocScope::User)
        return {RegRoot::CurrentUser, std::wstring(kUserClassesPath) + L"\\"};
    // HKEY_CLASSES_ROOT is itself the classes' key, so PathOf("x") stays "x" here and becomes
    // "Software\Classes\x" in user scope.
    return {RegRoot::ClassesRoot, L""};
}

ClassRoot MachineOwnClassRoot()
{
    return {RegRoot::LocalMachine, std::wstring(kMachineClassesPath) + L"\\"};
}

AssocScope ChooseAssocScope(const std::wstring& settingText, bool canWriteMachineClasses)
{
    switch (ParseScopeSetting(settingText)) {
    case ScopeSetting::Machine:
        return AssocScope::Machine;
    case ScopeSetting::User:
        return AssocScope::User;
    case ScopeSetting::Auto:
        break;
    }
    return canWriteMachineClasses ? AssocScope::Machine : AssocScope::User;
}

bool CanWriteMachineClasses(RegistryStore& store)
{
    StoreKey key(store);
    return store.OpenKey(RegRoot::LocalMachine, kMachineClassesPath, RegAccess::CreateAndSet, key.put()) == kRegOk;
}

AssocScope DecideAssocScope(RegistryStore& store, const std::wstring& settingText)
{
    // The false passed below has no effect, because an explicit setting returns before it is
    // looked at.
    if (ParseScopeSetting(settingText) != ScopeSetting::Auto)
        return ChooseAssocScope(settingText, false);
    return ChooseAssocScope(settingText, CanWriteMachineClasses(store));
}

} // namespace brellin
