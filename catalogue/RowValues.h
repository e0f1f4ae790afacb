#pragma once
// One row of the format list: what the page holds and the Associate walk
// reads.
#include <string>

#include "catalogue/FormatType.h"

namespace brellin {

// The walk takes a built-in row's format from the catalogue, by the row's
// place, and only `ticked` from the row.
struct ListRowValues {
    std::wstring extension;       // cell (row, 1); a user row's as typed
    std::wstring description;     // cell (row, 2)
    FormatType type = kFormatOther; // cell (row, 3), read once with FormatTypeOfName
    bool ticked = false;          // the check box of column 0
    bool builtin = false;         // one of the catalogue's formats
};

} // namespace brellin
