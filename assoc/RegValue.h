#pragma once
// A value read and written as it is, whatever its type: a backup, a restored
// handler, a setting changed for a moment and put back.
//   std::uint32_t type = 0;
//   std::vector<std::uint8_t> bytes;
//   if (ReadValueExact(store, key.get(), L"", &type, &bytes) == kRegOk)
//       WriteValueExact(store, other.get(), L"mplayer backup", type, bytes);
#include <cstdint>
#include <string>
#include <vector>

#include "assoc/RegistryStore.h"

namespace brellin {

// Asks the value's size, then reads it; a value that grew in between is asked
// again (four times at most, then kRegMoreData). Gives the store's result; on
// kRegOk `bytes` holds exactly the value's bytes, otherwise nothing. `type` is
// what the store said last, whatever the result.
long ReadValueExact(RegistryStore& store, RegKey key, const std::wstring& name, std::uint32_t* type,
                    std::vector<std::uint8_t>* bytes);

// Sets the value to these bytes of this type, with no terminator added: the
// registry reads text one unit past the size and would count a NUL found there.
long WriteValueExact(RegistryStore& store, RegKey key, const std::wstring& name, std::uint32_t type,
                     const std::vector<std::uint8_t>& bytes);

} // namespace brellin
