#include "assoc/AssociateRows.h"

#include "assoc/MemoryRegistry.h"

#include <unordered_map>

namespace brellin {
namespace {

RowKind KindOf(const std::wstring& type, const PageTexts& texts)
{
    if (type == texts.m_typePlaylist)
        return RowKind::Playlist;
    if (type == texts.m_typeFlash)
        return RowKind::Flash;
    if (type == texts.m_typeDirectShow)
        return RowKind::DirectShow;
    return RowKind::Media;
}

std::wstring UserIconCode(RowKind kind, const std::wstring& type, const PageTexts& texts)
{
    switch (kind) {
    case RowKind::Playlist:
        return kUserPlaylistIcon;
    case RowKind::Flash:
        return kUserFlashIcon;
    case RowKind::DirectShow:
        return kUserOtherIcon;
    case RowKind::Media:
        break;
    }
    return type == texts.m_typeVideo ? kUserVideoIcon : kUserOtherIcon;
}

} // namespace

std::wstring FoldedExtension(std::wstring extension)
{
    for (wchar_t& c : extension)
        c = RegistryUpperCase(c);
    return extension;
}

bool IsUsableUserExtension(const std::wstring& extension)
{
    if (extension.empty() || extension.size() > 6)
        return false;
    for (const wchar_t c : extension) {
        const auto u = static_cast<std::uint32_t>(c);
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return false;
        if (std::wstring_view(L"\\/\"%:*?<>|").find(c) != std::wstring_view::npos)
            return false;
    }
    return true;
}

RowPlan PlanRow(const FormatTable& formats, const PageTexts& texts, int builtinCount, int row,
                const ListRowValues& values)
{
    RowPlan plan;
    plan.ticked = values.ticked;
    if (row < builtinCount && row < formats.size()) {
        plan.extension = formats.Extensions[row];
        plan.description = formats.Descriptions[row];
        plan.iconCode = formats.IconCodes[row];
        plan.kind = KindOf(formats.Types[row], texts);
        return plan;
    }
    if (!IsUsableUserExtension(values.extension)) {
        plan.skip = true;
        return plan;
    }
    plan.extension = values.extension;
    plan.description = values.description;
    plan.kind = KindOf(values.type, texts);
    plan.iconCode = UserIconCode(plan.kind, values.type, texts);
    return plan;
}

std::wstring ChooseIconLibrary(const FileSystem& fs, int iconSetIndex, const std::wstring& programDir,
                               const std::wstring& iconSetName, const std::wstring& defaultIconLibrary)
{
    if (iconSetIndex <= 0)
        return defaultIconLibrary;
    const std::wstring chosen = programDir + L"skin\\" + iconSetName;
    return fs.Exists(chosen) ? chosen : defaultIconLibrary;
}

bool RegisterRow(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings, const RowPlan& plan)
{
    switch (plan.kind) {
    case RowKind::Flash:
    case RowKind::DirectShow:
        return RegisterSpecialFormat(store, fs, settings, plan.extension, plan.description, plan.iconCode,
                                     plan.ticked, plan.kind == RowKind::Flash);
    case RowKind::Media:
    case RowKind::Playlist:
        break;
    }
    return RegisterMediaFormat(store, fs, settings, plan.extension, plan.description, plan.iconCode,
                               plan.kind == RowKind::Playlist, plan.ticked);
}

void AssociateRows(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                   const FormatTable& formats, const PageTexts& texts, int builtinCount,
                   const std::vector<ListRowValues>& rows)
{
    std::vector<RowPlan> plans;
    plans.reserve(rows.size());
    // Rows that name one extension (as the registry compares names) must not
    // undo one another: the first ticked row of it acts, or, with none
    // ticked, the first row un-associates it.
    std::unordered_map<std::wstring, size_t> actingRow;
    for (size_t i = 0; i < rows.size(); ++i) {
        plans.push_back(PlanRow(formats, texts, builtinCount, static_cast<int>(i), rows[i]));
        const RowPlan& plan = plans.back();
        if (plan.skip)
            continue;
        const auto [it, first] = actingRow.try_emplace(FoldedExtension(plan.extension), i);
        if (!first && plan.ticked && !plans[it->second].ticked)
            it->second = i;
    }
    for (size_t i = 0; i < plans.size(); ++i) {
        const RowPlan& plan = plans[i];
        if (plan.skip || actingRow.at(FoldedExtension(plan.extension)) != i)
            continue;
        RegisterRow(store, fs, settings, plan);
    }
}

} // namespace brellin
