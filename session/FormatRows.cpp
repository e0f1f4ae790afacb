/*
 * Builds the format list from the catalogue and the settings file, and turns its rows into plans.
 * BuildFormatRows puts the built-in formats first, which the planning calls rely on when they pass
 * m_builtinCount beside a row index. The other functions convert rows to the values PlanRow and
 * PlanRows take and change nothing.
 */
#include "session/FormatRows.h"

#include "session/UserFormats.h"

namespace brellin {
namespace {

struct UserFormatKey {
    const wchar_t* key;
    FormatType type;
};
// The order of this table is the order of the user's formats in the list.
constexpr UserFormatKey kUserFormatKeys[] = {
    {L"assos_video", kFormatVideo},     {L"assos_audio", kFormatAudio},       {L"assos_flash", kFormatFlash},
    {L"assos_dshow", kFormatDirectShow}, {L"assos_playlist", kFormatPlaylist},
};

} // namespace

FormatRows BuildFormatRows(const Catalogue& catalogue, const CMConfig& config)
{
    FormatRows out;
    const FormatTable& f = catalogue.m_formats;
    for (int i = 0; i < catalogue.m_builtinCount; ++i) {
        const auto at = static_cast<size_t>(i);
        out.rows.push_back({f.Extensions[at], f.Descriptions[at], f.Types[at], f.FormatTypes[at], true});
    }
    bool value = false;
    if (config.GetBool(L"assos_rightmenu", value) && !value)
        out.rightMenuOpen = 0;
    // The variable is shared by both lookups, so it is reset to keep the first switch's answer out
    // of the second.
    value = false;
    if (config.GetBool(L"assos_rightmenu2", value) && value)
        out.rightMenuPlay = 1;
    for (const auto& [key, type] : kUserFormatKeys) {
        std::wstring list;
        if (!config.GetValue(key, list))
            continue;
        // A user format takes its type from the key it is listed under, not from its extension.
        for (UserFormat& format : ParseUserFormatList(list))
            out.rows.push_back({std::move(format.extension), std::move(format.description),
                                catalogue.m_typeNames[static_cast<size_t>(type)], type, false});
    }
    return out;
}

ListRowValues ListRowOf(const FormatRow& row, bool ticked)
{
    return {row.extension, row.description, row.typeIndex, ticked, row.builtin};
}

std::vector<ListRowValues> ListRowsOf(const FormatRows& rows)
{
    std::vector<ListRowValues> values;
    values.reserve(rows.rows.size());
    for (const FormatRow& row : rows.rows)
        values.push_back(ListRowOf(row, false));
    return values;
}

// The row has to be a valid index into rows.rows; it is not checked here.
RowPlan PlanFormatRow(const Catalogue& catalogue, const FormatRows& rows, int row, bool ticked)
{
    return PlanRow(catalogue.m_formats, catalogue.m_texts, catalogue.m_builtinCount, row,
                   ListRowOf(rows.rows[static_cast<size_t>(row)], ticked));
}

std::vector<RowPlan> PlanFormatRows(const Catalogue& catalogue, const FormatRows& rows,
                                    const std::vector<RowAction>& actions)
{
    return PlanRows(catalogue.m_formats, catalogue.m_texts, catalogue.m_builtinCount, ListRowsOf(rows), actions);
}

} // namespace brellin
