#pragma once
// One list row as the Associate walk reads it.
#include <string>

#include "catalogue/FormatType.h"

namespace brellin {

// Built-in rows need only `ticked`.
struct ListRowValues {
    std::wstring extension;       // cell (row, 1)
    std::wstring description;     // cell (row, 2)
    FormatType type = kFormatOther; // cell (row, 3), read once with FormatTypeOfName
    bool ticked = false;          // the check box of column 0
};

} // namespace brellin
