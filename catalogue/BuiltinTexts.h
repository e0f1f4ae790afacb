#pragma once
// The built-in Simplified Chinese texts. res/brellin.rc carries the same
// string table; a test compares the two both ways (these tables with
// brellinc's, cli/CliTexts.h, hold every text of the program's table).
#include <span>

#include "base/TextSource.h"

namespace brellin {

struct BuiltinText {
    unsigned id;
    const wchar_t* text;
};

// Every id the page loads, in id order.
std::span<const BuiltinText> BuiltinTextTable();

TableTextSource BuiltinTextSource();

// The --Open hand-off's own texts, which the page never loads.
std::span<const BuiltinText> HandOffBuiltinTextTable();

} // namespace brellin
