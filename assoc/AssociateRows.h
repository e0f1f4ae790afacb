#pragma once
// The Associate walk over the format list, without the window: every row is
// planned (a built-in row from the catalogue, a user row from its cells), one
// row acts for each extension, and the acting rows are registered or given
// back. The session (session/AssociationSession.h) runs it for every program:
//   std::vector<RowPlan> plans = PlanRows(formats, texts, builtinCount, rows, actions);
//   AssociateReport report = WalkPlans(store, fs, settings, plans);
#include <string>
#include <vector>

#include "assoc/Registration.h"
#include "catalogue/FormatTable.h"
#include "catalogue/PageTexts.h"
#include "catalogue/RowValues.h"

namespace brellin {

// What is done to a row: the dialog associates the ticked rows and gives the
// others back; brellinc leaves the formats outside its selection alone.
enum class RowAction { Associate, Unassociate, Leave };

// What one row registers: built-in rows (index < builtinCount) from the
// catalogue, user rows from their cells; a description still showing the Add
// command's prompt is no description.
struct RowPlan {
    bool skip = false; // a user row whose extension cannot be registered
    bool user = false;
    std::wstring typed; // a user row's extension as typed
    std::wstring extension;
    std::wstring description;
    std::wstring iconCode;
    FormatKind kind = FormatKind::Media;
    bool ticked = false;
    RowAction action = RowAction::Unassociate; // Associate exactly when ticked, unless left alone
    // The row that registers or gives back its extension: of rows that name
    // one extension (as the registry compares names), the first to associate,
    // else the first to give back. Rows left alone never act.
    bool acts = false;
};

// A program key of ours that no row names, to be given back.
RowPlan GiveBackPlan(const std::wstring& extension);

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
// Every row planned, with its action (the tick's when `actions` is empty), and
// the acting row of each extension marked.
std::vector<RowPlan> PlanRows(const FormatTable& formats, const PageTexts& texts, int builtinCount,
                              const std::vector<ListRowValues>& rows, const std::vector<RowAction>& actions = {});
// Marks the acting rows again, e.g. after plans were added.
void MarkActingRows(std::vector<RowPlan>& plans);

// The library written into DefaultIcon values: the chosen icon set under
// "skin\" (index > 0, when the file exists), else the default library.
std::wstring ChooseIconLibrary(const FileSystem& fs, int iconSetIndex, const std::wstring& programDir,
                               const std::wstring& iconSetName, const std::wstring& defaultIconLibrary);

// What the walk has to tell the user: the extensions whose association failed
// or was refused in part, the registry's error for the first of them, the
// formats that stay associated for all users (user scope), and the user
// formats passed over because their names cannot be registered, each in list
// order; the extensions the player owns afterwards (those whose acting row
// was ticked and associated, and what it owned outside the walk), and those
// that were given back. The registered application's fate: not written
// because another program has the name, or refused (with the error).
struct AssociateReport {
    std::vector<std::wstring> owned;
    std::vector<std::wstring> failed;
    std::vector<long> failedErrors; // the registry's error of each failed extension
    long firstError = kRegOk;
    std::vector<std::wstring> machineWide;
    std::vector<std::wstring> passedOver;
    std::vector<std::wstring> gaveBack;
    size_t associated = 0;      // acting rows associated
    bool playerMissing = false; // nothing was written
    bool applicationNameTaken = false;
    long applicationError = kRegOk;
    bool AnythingToSay() const
    {
        return !failed.empty() || !machineWide.empty() || !passedOver.empty() || applicationNameTaken ||
               applicationError != kRegOk;
    }
};

// Registers (ticked) or un-registers one planned row through the registration
// of its kind; the registration's result, the details in outcome when given.
bool RegisterRow(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings, const RowPlan& plan,
                 RowOutcome* outcome = nullptr);

// Registers or gives back every acting row in list order; failures of one row
// do not stop the walk. One walk of the registry (RegistryWalk.h) unless
// `store` is one already.
AssociateReport WalkPlans(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                          const std::vector<RowPlan>& plans);
AssociateReport WalkPlansIn(RegistryStore& walk, const FileSystem& fs, const AssocSettings& settings,
                            const std::vector<RowPlan>& plans);
// PlanRows with every row's tick, then WalkPlans.
AssociateReport AssociateRows(RegistryStore& store, const FileSystem& fs, const AssocSettings& settings,
                              const FormatTable& formats, const PageTexts& texts, int builtinCount,
                              const std::vector<ListRowValues>& rows);

// The report's message: the failed extensions (the first kReportedExtensions,
// then how many more) with the system's text for the error, then the formats
// that only an administrator can change, the user formats passed over, and
// what became of the registered application.
inline constexpr size_t kReportedExtensions = 20;
std::wstring AssociateReportText(const AssociateReport& report, const PageTexts& texts,
                                 const std::wstring& systemErrorText);

} // namespace brellin
