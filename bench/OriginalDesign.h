#pragma once
// The registry calls of the original design of the Associate command, for a
// baseline: every registry operation opens its key, does one thing and closes
// it again (RegOpenKeyExW, RegCreateKeyW where the key is missing,
// RegSetValueExW / RegQueryValueExW with a 256-byte buffer / RegDeleteValueW /
// RegDeleteKeyW, RegCloseKey), for the built-in formats in catalogue order,
// then the shell refresh's reads and writes of "Shell Icon Size". Run on a
// RecordingStore, it gives the trace that bench_baseline replays.
//   OriginalDesignWalk(recorder, catalogue, settings, true);
#include "assoc/Registration.h"
#include "assoc/RegistryStore.h"
#include "catalogue/Catalogue.h"

namespace brellin {

void OriginalDesignWalk(RegistryStore& store, const Catalogue& catalogue, const AssocSettings& settings, bool ticked);

} // namespace brellin
