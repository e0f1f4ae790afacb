#pragma once
// What opens a format now, one rule for the page's tip and brellinc's list,
// read as Windows decides it: the user's choice in Windows (UserChoice)
// first, then the class the extension names. Each class key is read where
// Windows shows it (ClassesShown.h), as the probe reads program keys.
//   const CurrentHandler now = CurrentHandlerOf(store, L"avi");
//   now.command  // what Explorer runs on a double click; empty: nothing
#include <string>

#include "assoc/RegistryStore.h"

namespace brellin {

struct CurrentHandler {
    std::wstring progId;          // the class that opens the format; empty when none
    bool chosenInWindows = false; // progId is the user's choice (UserChoice)
    std::wstring extensionsOwn;   // the class the extension's key names
    bool classExists = false;     // progId has a class key
    std::wstring command;         // the command of the class's default verb ("open" when it names none)
};

CurrentHandler CurrentHandlerOf(RegistryStore& store, const std::wstring& extension);

// A REG_SZ text of a class key, the per-user key first; empty when neither has it.
std::wstring ClassKeyText(RegistryStore& store, const std::wstring& key, const std::wstring& name = L"");

// The ProgId value of the extension's UserChoice key under HKEY_CURRENT_USER.
std::wstring UserChoiceOf(RegistryStore& store, const std::wstring& extension);
// The default value of the extension's key, per-user key first.
std::wstring ProgIdOf(RegistryStore& store, const std::wstring& extension);

} // namespace brellin
