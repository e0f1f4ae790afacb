#pragma once
// The text shown while the mouse rests on a format's extension or description:
// what Explorer opens the format with now, and whether the user's own choice
// in Windows (UserChoice) overrides the association.
//   HoverFacts f{ext, appName, progId, UserChoiceOf(store, ext)};
//   tooltip text = HoverTextOf(texts, f);
#include <string>

#include "assoc/RegistryStore.h"
#include "catalogue/PageTexts.h"

namespace brellin {

struct HoverFacts {
    std::wstring extension;  // without the dot
    std::wstring appName;    // AssocQueryStringW(ASSOCSTR_FRIENDLYAPPNAME); empty when none
    std::wstring progId;     // the ProgID the shell resolved
    std::wstring userChoice; // the ProgId of the user's choice in Windows; empty when none
};

std::wstring HoverTextOf(const PageTexts& texts, const HoverFacts& facts);

// The ProgId value of the extension's UserChoice key under HKEY_CURRENT_USER.
std::wstring UserChoiceOf(RegistryStore& store, const std::wstring& extension);
// The default value of the extension's key in the class root.
std::wstring ProgIdOf(RegistryStore& store, const std::wstring& extension);

// The text with %1, %2, %3 replaced by the arguments (one pass: inserted text
// is not searched again).
std::wstring FillIn(const std::wstring& text, const std::wstring& a1, const std::wstring& a2 = {},
                    const std::wstring& a3 = {});

} // namespace brellin
