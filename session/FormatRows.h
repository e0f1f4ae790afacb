#pragma once
// The rows of the format list as start-up builds them, without a window: the
// built-in formats in catalogue order, then the user's own formats of the
// settings file ("assos_video", "assos_audio", "assos_flash", "assos_dshow",
// "assos_playlist", in that order), with the two right-click-menu switches.
//   Catalogue c = BuildCatalogue(BuiltinTextSource());
//   CMConfig config; config.Load(programDir + L"pz.ini");
//   FormatRows rows = BuildFormatRows(c, config);
//   rows.rows[52].extension;  // the first user format, if any
#include <string>
#include <vector>

#include "assoc/AssociateRows.h"
#include "catalogue/Catalogue.h"
#include "config/Config.h"

namespace brellin {

struct FormatRow {
    std::wstring extension;
    std::wstring description;
    std::wstring type; // the localized type name, as the Type cell shows it
    FormatType typeIndex = kFormatVideo;
    bool builtin = false;
};

struct FormatRows {
    std::vector<FormatRow> rows; // list order: row i is list row i
    int rightMenuOpen = 1;       // "assos_rightmenu" found and false: 0
    int rightMenuPlay = 0;       // "assos_rightmenu2" found and true: 1
};

FormatRows BuildFormatRows(const Catalogue& catalogue, const CMConfig& config);

// The values the Associate walk reads from list row `row`.
ListRowValues ListRowOf(const FormatRow& row, bool ticked);
// Every row so, unticked: the list as start-up fills it.
std::vector<ListRowValues> ListRowsOf(const FormatRows& rows);

// What registering list row `row` does: PlanRow with the catalogue.
RowPlan PlanFormatRow(const Catalogue& catalogue, const FormatRows& rows, int row, bool ticked);

// Every row planned with these actions (unticked rows where `actions` is
// shorter): the session's plan, made without the registry or the disk.
std::vector<RowPlan> PlanFormatRows(const Catalogue& catalogue, const FormatRows& rows,
                                    const std::vector<RowAction>& actions);

} // namespace brellin
