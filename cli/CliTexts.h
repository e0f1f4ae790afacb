#pragma once
// The texts of the command-line tool, by string id (35140-35179): built in
// (Simplified Chinese, from res/BuiltinTexts.zh.inc) and in the language libraries.
// "%1" and "%2" stand for the arguments (FillIn, base/Strings.h).
#include <initializer_list>
#include <span>
#include <string>

#include "base/TextSource.h"
#include "catalogue/BuiltinTexts.h"

namespace brellin {

enum CliTextId : unsigned {
    kCliUsage = 35140,
    kCliUnknownOption = 35141,
    kCliUnknownCommand = 35142,
    kCliNoCommand = 35143,
    kCliUnknownFormat = 35144,
    kCliBadExtension = 35145,
    kCliNoSelection = 35146,
    kCliNoFile = 35147,
    kCliOptionNotHere = 35148,
    kCliSettingsUnreadable = 35149,
    kCliFormatFailed = 35150,
    kCliFileFailed = 35151,
    kCliColPrevious = 35152,
    kCliColOpensWith = 35153,
    kCliYes = 35154,
    kCliNo = 35155,
    kCliAssociated = 35156,
    kCliUnassociated = 35157,
    kCliExported = 35158,
    kCliSkipped = 35159,
    kCliExtraArgument = 35160,
    kCliPassedOver = 35161,      // list: a user format whose name cannot be registered
    kCliNameTaken = 35162,       // the registered application's name is another program's
    kCliApplicationFailed = 35163,
    kCliDefaultsExported = 35164, // export-defaults: the file and the number of formats
    kCliDefaultsNote = 35165,     // the program keys must exist where the file is used
    kCliNoDefaultsFile = 35166,
    // "help COMMAND": the examples of each command, in the order of CliCommand.
    kCliExamplesList = 35167,
    kCliExamplesAssociate = 35168,
    kCliExamplesUnassociate = 35169,
    kCliExamplesRestore = 35170,
    kCliExamplesExportReg = 35171,
    kCliExamplesExportDefaults = 35172,
    kCliLastText = 35179, // the end of the range kept for these texts
};

// Every id above, in id order.
std::span<const BuiltinText> CliBuiltinTextTable();

// The page's built-in texts and the tool's.
TableTextSource CliBuiltinTextSource();


} // namespace brellin

namespace brellin {

// The texts of a language library, with the tool's own ids (35140-35179)
// taken from the built-in table where the library lacks them. The page's ids
// come from the library alone, as the dialog reads them.
class CliTextSource final : public TextSource {
public:
    CliTextSource(const TextSource& language, const TextSource& builtin) : m_language(language), m_builtin(builtin) {}
    std::wstring Load(unsigned id) const override;

private:
    const TextSource& m_language;
    const TextSource& m_builtin;
};

} // namespace brellin
