#pragma once
// The Associate walk over the format list, without the window. The page's
// handler does, in order:
//   if (!fs.Exists(m_mplayerPath)) { message 35061; return; }
//   m_iconLibrary = ChooseIconLibrary(fs, m_iconSetCombo.GetCurSel(), m_programDir,
//                                     m_iconSetName, m_defaultIconLibrary);
//   { lock the list; rows = one ListRowValues per list row;
//     report = AssociateRows(store, fs, settings, m_formats, texts, m_builtinCount, rows); }
//   UpdateRegisteredApplication(store, ApplicationRootsOf(settings.m_scope), info, report.owned);
//   RefreshShellIcons(store);                             // ShellRefresh_win.h
//   if (report.AnythingToSay()) message box of AssociateReportText(report, texts, system text of report.firstError)
#include <string>
#include <vector>

#include "assoc/Registration.h"
#include "catalogue/FormatTable.h"
#include "catalogue/PageTexts.h"
#include "catalogue/RowValues.h"

namespace brellin {

// What one row registers: built-in rows (index < builtinCount) from the
// catalogue, user rows from their cells; a description still showing the Add
// command's prompt is no description.
struct RowPlan {
    bool skip = false; // a user row whose extension cannot be registered
    std::wstring extension;
    std::wstring description;
    std::wstring iconCode;
    FormatKind kind = FormatKind::Media;
    bool ticked = false;
};

// Icon codes of user rows, by type.
inline const wchar_t kUserVideoIcon[] = L"35";
inline const wchar_t kUserOtherIcon[] = L"36";    // audio, DirectShow, anything else
inline const wchar_t kUserPlaylistIcon[] = L"37";
inline const wchar_t kUserFlashIcon[] = L"0";     // as the built-in Flash row; never shown

// A user's extension becomes part of registry paths and command lines: 1 to 6
// characters, none of \ / " % : * ? < > | and no control character.
bool IsUsableUserExtension(const std::wstring& extension);

// The extension a user row stands for: typed with one leading "." (".AVI")
// it is taken without it; anything else as it stands.
std::wstring UserExtensionOf(const std::wstring& typed);
// An extension as the registry tells names apart (upper-cased as it compares them).
std::wstring FoldedExtension(std::wstring extension);

RowPlan PlanRow(const FormatTable& formats, const PageTexts& texts, int builtinCount, int row,
                const ListRowValues& values);

// The library written into DefaultIcon values: the chosen icon set under
// "skin\" (index > 0, when the file exists), else the default library.
std::wstring ChooseIconLibrary(const FileSystem& fs, int iconSetIndex, const std::wstring& programDir,
                               const std::wstring& iconSetName, const std::wstring& defaultIconLibrary);

// What the walk has to tell the user: the extensions whose association failed
// or was refused in part, the registry's error for the first of them, and the
// formats that stay associated for all users (user scope), each in list order;
// and the extensions the player owns afterwards, those whose acting row was
// ticked and associated.
struct AssociateReport {
    std::vector<std::wstring> owned;
    std::vector<std::wstring> failed;
    long firstError = kRegOk;
    std::vector<std::wstring> machineWide;
    bool AnythingToSay() const { return !failed.empty() || !machineWide.empty(); }
};

// Registers (ticked) or un-registers one planned row through the registration
// of its kind; the registration's result, the details in outcome when given.
bool RegisterRow(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings, const RowPlan& plan,
                 RowOutcome* outcome = nullptr);

// Registers or un-registers every row in list order; failures of one row do
// not stop the walk.
AssociateReport AssociateRows(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                              const FormatTable& formats, const PageTexts& texts, int builtinCount,
                              const std::vector<ListRowValues>& rows);

// The report's message: the failed extensions (the first kReportedExtensions,
// then how many more) with the system's text for the error, then the formats
// that only an administrator can change.
inline constexpr size_t kReportedExtensions = 20;
std::wstring AssociateReportText(const AssociateReport& report, const PageTexts& texts,
                                 const std::wstring& systemErrorText);

} // namespace brellin
