#pragma once
// What the page knows before its window exists: the localized texts, the 52
// built-in formats with their group boundaries, and the Type cell's choices.
//   Catalogue c = BuildCatalogue(ResourceTextSource(module));   // or BuiltinTextSource()
//   c.m_formats.Extensions[0] == L"3gp"; c.m_videoEnd == 32;
#include <string>
#include <vector>

#include "base/TextSource.h"
#include "catalogue/FormatTable.h"
#include "catalogue/PageTexts.h"

namespace brellin {

struct Catalogue {
    PageTexts m_texts;
    FormatTable m_formats;
    int m_videoEnd = 0;     // first audio row
    int m_audioEnd = 0;     // first playlist row
    int m_builtinCount = 0; // rows at or past it were added by the user
    // The choices of a user row's Type cell, indexed by FormatType (video to DirectShow).
    std::vector<std::wstring> m_typeNames;
};

// Loads the texts first, then each row's category text as the row is appended.
// A missing id gives the empty text: the row keeps its prefix alone.
Catalogue BuildCatalogue(const TextSource& source);

// The texts of the Associate report, loaded after the catalogue's.
void LoadReportTexts(const TextSource& source, PageTexts& texts);

} // namespace brellin
