#pragma once
// Random but reproducible registries around a set of extensions, as other
// programs and earlier runs may have left them: extension keys with handlers
// of every type and size (or none), leftover backups, stale program keys with
// other programs' subkeys, Explorer entries with UserChoice keys, and
// unrelated keys beside them.
//   std::mt19937 random(seed);
//   FillRandomRegistry(store, random, {L"avi", L"mkv"});
#include <random>
#include <string>
#include <vector>

#include "assoc/RegistryStore.h"

namespace brellin::test {

// A number below `n`, the same on every platform for the same generator.
inline unsigned Pick(std::mt19937& random, unsigned n)
{
    return static_cast<unsigned>(random() % n);
}

void FillRandomRegistry(RegistryStore& store, std::mt19937& random, const std::vector<std::wstring>& extensions);

// A user's extension: mostly 1 to 6 plain characters, sometimes one the
// Associate walk must pass over (empty, 7 characters, a backslash, ...).
std::wstring RandomUserExtension(std::mt19937& random);

} // namespace brellin::test
