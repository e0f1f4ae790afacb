#pragma once
// The built-in Simplified Chinese texts, made from res/BuiltinTexts.zh.inc,
// the list that the program's string table (res/brellin.rc) is made from too.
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
