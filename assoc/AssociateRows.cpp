/*
 * Turns the rows of the format list into registry changes in two stages. PlanRows settles what
 * each row would register, and MarkActingRows picks one row for each extension; WalkPlans then
 * carries out the acting plans and gathers the results in an AssociateReport, which
 * AssociateReportText puts into words. The plans are complete before the first write, so more can
 * be added in between, provided MarkActingRows runs again afterwards.
 */
#include "assoc/AssociateRows.h"

#include "assoc/RegisteredApplication.h"
#include "assoc/RegistryNames.h"
#include "assoc/RegistryWalk.h"

#include <algorithm>
#include <unordered_map>

namespace brellin {
namespace {

// A value outside the listed types also ends at the general icon, because the return after the
// switch catches it.
std::wstring UserIconCode(FormatType type)
{
    switch (type) {
    case kFormatVideo: return kUserVideoIcon;
    case kFormatPlaylist: return kUserPlaylistIcon;
    case kFormatFlash: return kUserFlashIcon;
    case kFormatAudio:
    case kFormatDirectShow:
    case kFormatOther: break;
    }
    return kUserOtherIcon;
}

} // namespace

std::wstring FoldedExtension(std::wstring extension)
{
    return RegistryFolded(extension);
}

bool IsUsableUserExtension(const std::wstring& extension)
{
    if (extension.empty() || extension.size() > 6)
        return false;
    for (const wchar_t c : extension) {
        const auto u = static_cast<std::uint32_t>(c);
        // These are the control characters below the blank, then delete and the range that follows
        // it up to 0x9F.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return false;
        if (std::wstring_view(L"\\/\"%:*?<>|").find(c) != std::wstring_view::npos)
            return false;
    }
    return true;
}

std::wstring UserExtensionOf(const std::wstring& typed)
{
    // ".avi" gives "avi", and a lone "." gives an empty name that IsUsableUserExtension turns
    // down. "..avi" keeps both dots, since only a single leading one is taken as punctuation.
    if (!typed.empty() && typed[0] == L'.' && (typed.size() == 1 || typed[1] != L'.'))
        return typed.substr(1);
    return typed;
}

RowPlan PlanRow(const FormatTable& formats, const PageTexts& texts, int builtinCount, int row,
                const ListRowValues& values)
{
    RowPlan plan;
    plan.ticked = values.ticked;
    plan.action = values.ticked ? RowAction::Associate : RowAction::Unassociate;
    // A row past either bound is planned as a user row, so the table is not read beyond its end.
    if (row < builtinCount && row < formats.size()) {
        plan.extension = formats.Extensions[row];
        plan.description = formats.Descriptions[row];
        plan.iconCode = formats.IconCodes[row];
        plan.kind = KindOf(formats.FormatTypes[row]);
        return plan;
    }
    plan.user = true;
    plan.typed = values.extension;
    plan.extension = UserExtensionOf(values.extension);
    if (!IsUsableUserExtension(plan.extension)) {
        // The action set above stays in place, because WalkPlansIn reports an unusable name only
        // when the row was not to be left alone.
        plan.skip = true;
        return plan;
    }
    // The prompt would become the type's name in Explorer.
    if (values.description != texts.m_textAddPrompt)
        plan.description = values.description;
    plan.kind = KindOf(values.type);
    plan.iconCode = UserIconCode(values.type);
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

// The direction comes from plan.ticked, not from plan.action, so the two must agree before a plan
// gets here.
bool RegisterRow(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings, const RowPlan& plan,
                 RowOutcome* outcome)
{
    switch (plan.kind) {
    case FormatKind::Flash:
    case FormatKind::DirectShow:
        return RegisterSpecialFormat(store, fs, settings, plan.extension, plan.description, plan.iconCode,
                                     plan.ticked, plan.kind == FormatKind::Flash, outcome);
    case FormatKind::Media:
    case FormatKind::Playlist:
        break;
    }
    return RegisterMediaFormat(store, fs, settings, plan.extension, plan.description, plan.iconCode,
                               plan.kind == FormatKind::Playlist, plan.ticked, outcome);
}

// ticked stays false, which makes RegisterRow give the extension back, and the kind stays Media,
// so the media registration handles it. acts is false too: the plan does nothing until
// MarkActingRows has seen it.
RowPlan GiveBackPlan(const std::wstring& extension)
{
    RowPlan plan;
    plan.extension = extension;
    plan.action = RowAction::Unassociate;
    return plan;
}

void MarkActingRows(std::vector<RowPlan>& plans)
{
    // Rows that name one extension must not undo one another.
    std::unordered_map<std::wstring, size_t> actingRow;
    for (size_t i = 0; i < plans.size(); ++i) {
        RowPlan& plan = plans[i];
        // Cleared on every row, so that marks from an earlier run do not survive when plans were
        // added or changed.
        plan.acts = false;
        if (plan.skip || plan.action == RowAction::Leave)
            continue;
        // try_emplace leaves an existing entry alone, so the first row to name an extension holds
        // it. A later row takes over only if it associates and the holder does not: with "avi"
        // given back in row 0 and associated in rows 1 and 2, row 0 enters, row 1 replaces it and
        // row 2 changes nothing.
        const auto [it, first] = actingRow.try_emplace(FoldedExtension(plan.extension), i);
        if (!first && plan.action == RowAction::Associate && plans[it->second].action != RowAction::Associate)
            it->second = i;
    }
    for (const auto& [_, row] : actingRow)
        plans[row].acts = true;
}

std::vector<RowPlan> PlanRows(const FormatTable& formats, const PageTexts& texts, int builtinCount,
                              const std::vector<ListRowValues>& rows, const std::vector<RowAction>& actions)
{
    std::vector<RowPlan> plans;
    plans.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        plans.push_back(PlanRow(formats, texts, builtinCount, static_cast<int>(i), rows[i]));
        // Rows beyond the end of actions keep the action of their tick. For the others ticked is
        // brought into line, so a row to be left alone counts as unticked even if its box is
        // ticked.
        if (i < actions.size()) {
            plans.back().action = actions[i];
            plans.back().ticked = actions[i] == RowAction::Associate;
        }
    }
    MarkActingRows(plans);
    return plans;
}

AssociateReport WalkPlans(RegistryStore& registry, const FileSystem& fs, const AssocSettings& settings,
                          const std::vector<RowPlan>& plans)
{
    return InWalk(registry, [&](RegistryStore& store) { return WalkPlansIn(store, fs, settings, plans); });
}

AssociateReport WalkPlansIn(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                            const std::vector<RowPlan>& plans)
{
    AssociateReport report;
    for (const RowPlan& plan : plans) {
        // A name that cannot be registered is said, unless there is none yet.
        if (plan.skip && plan.user && plan.action != RowAction::Leave && !plan.extension.empty())
            report.passedOver.push_back(plan.extension);
        if (!plan.acts)
            continue;
        RowOutcome outcome;
        const bool done = RegisterRow(store, fs, settings, plan, &outcome);
        // A row can succeed and still have a part refused. It is then owned but not counted in
        // associated, and it appears among the failed ones as well.
        if (done && plan.ticked) {
            report.owned.push_back(plan.extension);
            if (!outcome.failed)
                ++report.associated;
        }
        // For an unticked row the returned result plays no part; only the outcome tells whether
        // something was given back.
        if (!plan.ticked && outcome.gaveBack)
            report.gaveBack.push_back(plan.extension);
        // failed and failedErrors grow together, so failedErrors[i] belongs to failed[i], and
        // firstError equals failedErrors[0].
        if (outcome.failed) {
            if (report.failed.empty())
                report.firstError = outcome.error;
            report.failed.push_back(plan.extension);
            report.failedErrors.push_back(outcome.error);
        }
        if (outcome.machineWide)
            report.machineWide.push_back(plan.extension);
    }
    return report;
}

AssociateReport AssociateRows(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                              const FormatTable& formats, const PageTexts& texts, int builtinCount,
                              const std::vector<ListRowValues>& rows)
{
    return WalkPlans(store, fs, settings, PlanRows(formats, texts, builtinCount, rows));
}

namespace {
// Extensions are stored without their dot, so it is added here. With 23 of them, the first 20 are
// listed and the "%d" of the closing text becomes 3.
std::wstring ListOf(const std::vector<std::wstring>& extensions, const PageTexts& texts)
{
    std::wstring out;
    const size_t shown = std::min(extensions.size(), kReportedExtensions);
    for (size_t i = 0; i < shown; ++i)
        out += (i ? L", ." : L".") + extensions[i];
    if (extensions.size() > shown) {
        std::wstring more = texts.m_textReportMore;
        const size_t at = more.find(L"%d");
        const std::wstring count = std::to_wstring(extensions.size() - shown);
        // A text without the placeholder still shows the number, appended after a blank.
        if (at == std::wstring::npos)
            more += L" " + count;
        else
            more.replace(at, 2, count);
        out += L" " + more;
    }
    return out;
}
} // namespace

std::wstring AssociateReportText(const AssociateReport& report, const PageTexts& texts,
                                 const std::wstring& systemErrorText)
{
    std::wstring text;
    // The blank line goes in only between paragraphs, so whichever part comes first starts the
    // message without a gap.
    const auto paragraph = [&text](const std::wstring& more) {
        if (!text.empty())
            text += L"\r\n\r\n";
        text += more;
    };
    if (!report.failed.empty()) {
        text = texts.m_textReportFailed + L"\r\n" + ListOf(report.failed, texts);
        if (!systemErrorText.empty())
            text += L"\r\n\r\n" + systemErrorText;
    }
    if (!report.machineWide.empty())
        paragraph(texts.m_textReportMachineWide + L"\r\n" + ListOf(report.machineWide, texts));
    if (!report.passedOver.empty())
        paragraph(texts.m_textReportPassedOver + L"\r\n" + ListOf(report.passedOver, texts));
    // A taken name is told instead of the error, so when both are set the error goes unmentioned.
    if (report.applicationNameTaken)
        paragraph(texts.m_textReportNameTaken);
    else if (report.applicationError != kRegOk) {
        paragraph(texts.m_textReportApplicationFailed + L"\r\n" + kApplicationName);
        // There is one system text for the whole message; if failed extensions are listed, it
        // already stands below them and is not repeated.
        if (report.failed.empty() && !systemErrorText.empty())
            text += L"\r\n\r\n" + systemErrorText;
    }
    return text;
}

} // namespace brellin
