#pragma once
// The text shown while the mouse rests on a format's extension or description:
// which program opens the format now, and, when that is the user's own choice
// in Windows (UserChoice) in front of the player's association, that the
// player takes over once it is chosen in Default apps.
//   const HoverFacts f = ReadHoverFacts(store, ext, shellNameOfProgId);
//   tooltip text = HoverTextOf(texts, f);
#include <functional>
#include <string>

#include "assoc/RegistryStore.h"
#include "catalogue/PageTexts.h"

namespace brellin {

struct HoverFacts {
    std::wstring extension;       // without the dot
    std::wstring progId;          // the class that opens the format now; empty when none
    std::wstring appName;         // that class's program; empty when it has none
    bool chosenInWindows = false; // progId is the user's choice in Windows (UserChoice)
    bool oursBehindChoice = false; // that choice hides the extension's own mplayer.<ext>
};

std::wstring HoverTextOf(const PageTexts& texts, const HoverFacts& facts);

// What opens the format (session/CurrentHandler.h, the rule brellinc's list
// follows too). shellName, when given, names a class's program as the shell does (version
// resources and all); where it knows nothing the name comes from the registry:
// the FriendlyAppName of Applications\<program file>, else the program's file
// name without ".exe".
HoverFacts ReadHoverFacts(RegistryStore& store, const std::wstring& extension,
                          const std::function<std::wstring(const std::wstring& progId)>& shellName = {});

} // namespace brellin
