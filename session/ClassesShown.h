#pragma once
// Which copy of a class key Windows shows: the per-user key under
// HKCU\Software\Classes when it exists, else the one in HKEY_CLASSES_ROOT.
// Windows merges the two with the per-user one first; Wine does not merge,
// so every reader of a class key asks here.
//   const ClassRoot classes = ClassRootOf(ScopeShowing(store, ProgramKeyOf(L"avi")));
#include <string>

#include "assoc/AssocScope.h"
#include "assoc/RegistryStore.h"

namespace brellin {

// User when the per-user key exists, else Machine (whether or not that key exists).
AssocScope ScopeShowing(RegistryStore& store, const std::wstring& key);

} // namespace brellin
