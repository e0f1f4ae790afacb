/*
 * Expands one list of texts twice, first to check at compile time that each id has the number the
 * list gives it, then to fill the table. That table is set into the page's built-in source, and
 * CliTextSource falls back on it.
 */
#include "cli/CliTexts.h"

namespace brellin {
namespace {

// Entries of these two kinds expand to nothing, which leaves the tool's own.
#define PAGE_TEXT(name, number, text)
#define HANDOFF_TEXT(name, number, text)
#define CLI_TEXT(name, number, text) static_assert(name == number);
#include "res/BuiltinTexts.zh.inc"
#undef CLI_TEXT

#define CLI_TEXT(name, number, text) {name, L##text},
const BuiltinText kTexts[] = {
#include "res/BuiltinTexts.zh.inc"
};
#undef PAGE_TEXT
#undef HANDOFF_TEXT
#undef CLI_TEXT

} // namespace

std::span<const BuiltinText> CliBuiltinTextTable()
{
    return kTexts;
}

TableTextSource CliBuiltinTextSource()
{
    TableTextSource source = BuiltinTextSource();
    for (const BuiltinText& t : kTexts)
        source.Set(t.id, t.text);
    return source;
}

} // namespace brellin

namespace brellin {

std::wstring CliTextSource::Load(unsigned id) const
{
    std::wstring text = m_language.Load(id);
    if (text.empty() && id >= kCliUsage && id <= kCliLastText)
        text = m_builtin.Load(id);
    return text;
}

} // namespace brellin
