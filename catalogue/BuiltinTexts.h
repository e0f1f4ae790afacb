#pragma once
// The built-in Simplified Chinese texts. res/brellin.rc carries the same
// string table; a test compares the two.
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

} // namespace brellin
