#pragma once
// Where the association's class keys live. Machine scope writes them through
// HKEY_CLASSES_ROOT (which lands in HKLM\Software\Classes and reaches every
// account); user scope writes the same keys under HKEY_CURRENT_USER\Software\Classes
// (this account only, no administrator needed). Explorer's keys stay under
// HKEY_CURRENT_USER in both.
//   const AssocScope scope = DecideAssocScope(store, settingText); // "machine", "user", "auto"
//   settings.m_scope = scope;                                      // AssocSettings, Registration.h
#include <string>

#include "assoc/RegistryStore.h"

namespace brellin {

enum class AssocScope { Machine, User };

// The per-user classes under HKEY_CURRENT_USER, and the machine-wide ones under
// HKEY_LOCAL_MACHINE.
inline const wchar_t kUserClassesPath[] = L"Software\\Classes";
inline const wchar_t kMachineClassesPath[] = L"Software\\Classes";

// A class key path below the root of one scope.
struct ClassRoot {
    RegRoot root = RegRoot::ClassesRoot;
    std::wstring prefix; // empty, or the path of the classes with a trailing backslash

    // The path of a class key; an empty key means the classes' own key.
    std::wstring PathOf(const std::wstring& key) const
    {
        if (key.empty())
            return prefix.empty() ? std::wstring() : prefix.substr(0, prefix.size() - 1);
        return prefix + key;
    }
};

ClassRoot ClassRootOf(AssocScope scope);
// HKLM\Software\Classes itself: the machine's keys, also where a per-user key
// of the same name hides one in HKEY_CLASSES_ROOT.
ClassRoot MachineOwnClassRoot();

// The settings text: "machine", "user", anything else (absent, empty) is "auto",
// which is machine scope exactly when this process may create keys and set
// values under HKLM\Software\Classes.
AssocScope ChooseAssocScope(const std::wstring& settingText, bool canWriteMachineClasses);
// Opens HKLM\Software\Classes with the rights to create keys and set values.
bool CanWriteMachineClasses(RegistryStore& store);
// ChooseAssocScope with CanWriteMachineClasses asked only for "auto".
AssocScope DecideAssocScope(RegistryStore& store, const std::wstring& settingText);

} // namespace brellin
