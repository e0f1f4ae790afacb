#pragma once
// What reg import does with the text of a .reg file, on a RegistryStore: the
// tests' independent reading of what brellinc exports.
#include <string>

#include "assoc/RegistryStore.h"

namespace brellin::test {

// False on a line it does not understand. Strings are stored with their
// terminator, as reg import stores them.
bool ApplyRegText(RegistryStore& store, const std::wstring& text);

} // namespace brellin::test
