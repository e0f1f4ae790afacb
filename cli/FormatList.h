#pragma once
// What "brellinc list" shows for each format, and its two layouts.
#include <cstdint>
#include <string>
#include <vector>

#include "assoc/AssocScope.h"
#include "assoc/RegistryStore.h"
#include "base/TextSource.h"
#include "session/FormatRows.h"

namespace brellin {

struct FormatListEntry {
    FormatRow row;
    bool passedOver = false;     // a user format whose name cannot be registered
    bool associated = false;     // as the page ticks it
    bool perUser = false;        // associated through the per-user classes (else machine-wide)
    bool hasPrevious = false;    // a previous handler is kept
    std::uint32_t previousType = kRegSz;     // its registry type
    std::vector<std::uint8_t> previousBytes; // and its bytes, as kept
    std::wstring opensWith;      // the command Explorer runs now (session/CurrentHandler.h); empty: none
};

// The extension's kept previous handler under these classes, as it is stored
// whatever its type; hasPrevious is false when there is none.
void ReadPreviousHandler(RegistryStore& store, const ClassRoot& classes, const std::wstring& extension,
                         FormatListEntry& entry);

// A kept previous handler as both layouts show it: text values as their text,
// any other type as "hex(N): 41,42,00" (N in hex, as in .reg files).
std::wstring PreviousHandlerText(std::uint32_t type, const std::vector<std::uint8_t>& bytes);

// A table with a header line, columns padded to the widest cell (East Asian
// characters count twice); "\n" line ends.
std::wstring FormatListText(const std::vector<FormatListEntry>& entries, const TextSource& texts);
// A JSON array of objects, one per entry.
std::wstring FormatListJson(const std::vector<FormatListEntry>& entries);

} // namespace brellin
