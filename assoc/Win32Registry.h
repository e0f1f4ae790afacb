#pragma once
// The Win32 registry as a RegistryStore (Windows builds only, brellin_assoc_win):
// HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE of the running process, through the
// Win32 calls named in RegistryStore.h.
#include "assoc/RegistryStore.h"

namespace brellin {

RegistryStore& Win32Registry();

} // namespace brellin
