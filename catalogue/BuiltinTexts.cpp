#include "catalogue/BuiltinTexts.h"

#include "catalogue/PageTexts.h"

namespace brellin {

namespace {

// Each constant is the number the string table gives its text.
#define PAGE_TEXT(name, number, text) static_assert(name == number);
#define HANDOFF_TEXT PAGE_TEXT
#define CLI_TEXT(name, number, text)
#include "res/BuiltinTexts.zh.inc"
#undef PAGE_TEXT
#undef HANDOFF_TEXT

#define PAGE_TEXT(name, number, text) {name, L##text},
#define HANDOFF_TEXT(name, number, text)
const BuiltinText kTexts[] = {
#include "res/BuiltinTexts.zh.inc"
};
#undef PAGE_TEXT
#undef HANDOFF_TEXT

#define PAGE_TEXT(name, number, text)
#define HANDOFF_TEXT(name, number, text) {name, L##text},
const BuiltinText kHandOffTexts[] = {
#include "res/BuiltinTexts.zh.inc"
};
#undef PAGE_TEXT
#undef HANDOFF_TEXT
#undef CLI_TEXT

} // namespace

std::span<const BuiltinText> HandOffBuiltinTextTable()
{
    return kHandOffTexts;
}

std::span<const BuiltinText> BuiltinTextTable()
{
    // The view points into the constant array, so it stays valid as long as the program runs.
    return kTexts;
}

TableTextSource BuiltinTextSource()
{
    TableTextSource source;
    for (const BuiltinText& t : kTexts)
        source.Set(t.id, t.text);
    return source;
}

} // namespace brellin
