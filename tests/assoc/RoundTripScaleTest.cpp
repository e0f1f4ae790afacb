// Associating every format and giving every one back, from random starting
// registries (reproducible by seed) around the 52 built-in formats and some
// user formats: outside the tool's own keys the registry ends byte for byte
// as it began, but for what un-association changes on purpose (the UserChoice
// keys, and extension defaults that named one of the tool's own keys). Some
// runs also have one random operation fail on the way, repaired by the next
// Associate.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "FaultyStore.h"
#include "OwnKeys.h"
#include "RandomRegistry.h"
#include "assoc/AssociateRows.h"
#include "assoc/RegText.h"
#include "assoc/RegistryNames.h"
#include "base/Strings.h"
#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"

using namespace brellin;
using namespace brellin::test;

namespace {

struct Tally {
    int seeds = 0;
    int formats = 0;      // formats round-tripped
    int skippedRows = 0;  // user rows the walk passed over
    int values = 0;       // snapshot entries compared
    int faults = 0;
    int userChoices = 0;  // deleted on purpose
    int ourDefaults = 0;  // defaults that named one of our keys, not kept on purpose
    int restoredLeftovers = 0; // leftover backups that came back as the default
    int emptyKeysLeft = 0;
    int emptyKeysGone = 0; // empty before, and given back empty
    int lost = 0;
};

// As the registry compares names: "MPLAYER.AVI" is our key too.
bool NamesOneOfOurs(const RawValue& v)
{
    return StartsWithRegistryName(RegBytesToText(v.bytes.data(), static_cast<std::uint32_t>(v.bytes.size())),
                                  L"mplayer.");
}

// Whether a snapshot has nothing below the key `label`.
bool NothingBelow(const Snapshot& s, const std::wstring& label)
{
    const auto it = s.lower_bound(label + L"\\");
    return it == s.end() || !it->first.starts_with(label + L"\\");
}

std::wstring Exact(const RawValue& v)
{
    static const wchar_t hex[] = L"0123456789abcdef";
    std::wstring text = std::to_wstring(v.type) + L":";
    for (const auto b : v.bytes) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

class RoundTripAtScale : public EngineTest {
protected:
    RoundTripAtScale() : catalogue(BuildCatalogue(BuiltinTextSource()))
    {
        fs.files.insert(L"C:\\Player\\icons\\avi.ico");
        settings.m_specialConfigPresent = true;
    }

    void Walk(RegistryStore& through, bool ticked)
    {
        for (auto& row : rows)
            row.ticked = ticked;
        AssociateRows(through, fs, settings, catalogue.m_formats, catalogue.m_texts, catalogue.m_builtinCount, rows);
    }

    // The rows of one seed: the built-in ones, then user rows of any type.
    void MakeRows(std::mt19937& random)
    {
        rows.assign(static_cast<size_t>(catalogue.m_builtinCount), {});
        extensions = catalogue.m_formats.Extensions;
        for (unsigned i = 0, n = Pick(random, 9); i < n; ++i) {
            ListRowValues row;
            // Sometimes a built-in extension again, in upper case.
            row.extension = Pick(random, 8) ? RandomUserExtension(random)
                                             : L"AVI";
            row.description = std::wstring(Pick(random, 3) ? 10 : 10000, L'd');
            const auto& names = catalogue.m_typeNames;
            row.type = Pick(random, 6) ? static_cast<FormatType>(Pick(random, static_cast<unsigned>(names.size())))
                                        : kFormatOther;
            if (IsUsableUserExtension(UserExtensionOf(row.extension)))
                extensions.push_back(UserExtensionOf(row.extension));
            else
                ++tally.skippedRows;
            rows.push_back(row);
        }
    }

    // The start, less the tool's own entries and what un-association changes on purpose.
    Snapshot Expected(const Snapshot& start, const OwnKeys& own)
    {
        Snapshot expected = own.Outside(start);
        for (const std::wstring& ext : extensions) {
            const std::wstring userChoice = OwnKeys::UserChoiceKey(ext);
            if (expected.erase(userChoice)) {
                ++tally.userChoices;
                std::erase_if(expected, [&](const auto& e) { return e.first.starts_with(userChoice + L"\\"); });
            }
            const RawValue previous = ReadRaw(store(), RegRoot::ClassesRoot, L"." + ext, L"");
            if (previous.rc == kRegOk && !NamesOneOfOurs(previous))
                continue;
            // Nothing of its own to keep: a leftover backup comes back, or the default goes.
            const RawValue backup = ReadRaw(store(), RegRoot::ClassesRoot, L"." + ext, L"mplayer backup");
            if (backup.rc == kRegOk && !NamesOneOfOurs(backup)) {
                expected[OwnKeys::DefaultValue(ext)] = Exact(backup);
                ++tally.restoredLeftovers;
            } else if (expected.erase(OwnKeys::DefaultValue(ext))) {
                ++tally.ourDefaults;
            }
        }
        // Keys that giving the formats back leaves empty go: the extension
        // key, and Explorer's OpenWithProgids and extension keys.
        for (const std::wstring& ext : extensions) {
            for (const std::wstring& key :
                 {OwnKeys::ExtensionKey(ext), OwnKeys::ExplorerKey(ext) + L"\\OPENWITHPROGIDS", OwnKeys::ExplorerKey(ext)})
                if (expected.count(key) && NothingBelow(expected, key) && expected.erase(key)) {
                    emptied.push_back(key);
                    ++tally.emptyKeysGone;
                }
        }
        return expected;
    }

    void RoundTrip(std::uint32_t seed)
    {
        std::mt19937 random(seed);
        TearDown();
        SetUp();
        MakeRows(random);
        emptied.clear();
        FillRandomRegistry(store(), random, extensions);
        const OwnKeys own(extensions);
        const Snapshot start = TakeSnapshot(store(), SnapshotText::Exact);
        const Snapshot expected = Expected(start, own);

        // One run in three has one operation fail, associating or giving back.
        const unsigned faulty = Pick(random, 6);
        FaultyStore failing(store());
        failing.failAt = 1 + static_cast<int>(Pick(random, static_cast<unsigned>(25 * rows.size())));
        if (faulty == 0) {
            Walk(failing, true);
            tally.faults += failing.failAt <= failing.OperationCount();
        }
        Walk(store(), true);
        if (faulty == 1) {
            Walk(failing, false);
            tally.faults += failing.failAt <= failing.OperationCount();
        }
        Walk(store(), false);

        Snapshot after = own.Outside(TakeSnapshot(store(), SnapshotText::Exact));
        // A failure in the clean-up of a key left empty leaves it there, empty.
        if (faulty <= 1)
            for (const std::wstring& key : emptied)
                if (after.count(key) && after.at(key).empty() && NothingBelow(after, key))
                    tally.emptyKeysLeft += static_cast<int>(after.erase(key));
        tally.emptyKeysLeft += static_cast<int>(
            std::erase_if(after, [&](const auto& e) { return !start.count(e.first) && e.second.empty(); }));
        ++tally.seeds;
        tally.formats += static_cast<int>(extensions.size());
        tally.values += static_cast<int>(expected.size());
        if (expected != after) {
            ++tally.lost;
            ADD_FAILURE() << "seed " << seed << "\n" << DescribeDifference(expected, after);
        }
    }

    Catalogue catalogue;
    std::vector<ListRowValues> rows;
    std::vector<std::wstring> extensions; // of the rows that are registered
    std::vector<std::wstring> emptied;    // keys the model expects gone, given back empty
    Tally tally;
};
BRELLIN_INSTANTIATE_FOR_STORES(RoundTripAtScale);

TEST_P(RoundTripAtScale, EveryFormatComesBackFromRandomRegistries)
{
    // Several hundred seeds natively; the Windows build runs under Wine, where
    // everything, the real registry most, is slower by far: fewer seeds there.
#ifdef _WIN32
    const std::uint32_t seeds = std::string(GetParam().name) == "Memory" ? 20 : 8;
#else
    const std::uint32_t seeds = 300;
#endif
    for (std::uint32_t seed = 1; seed <= seeds; ++seed)
        RoundTrip(seed);
    std::printf("round trip (%s): %d seeds, %d formats round-tripped, %d user rows passed over, %d values compared, "
                "%d faults injected; on purpose: %d UserChoice keys deleted, %d defaults naming our keys dropped, "
                "%d leftover backups restored, %d empty keys left; lost: %d\n",
                GetParam().name, tally.seeds, tally.formats, tally.skippedRows, tally.values, tally.faults,
                tally.userChoices, tally.ourDefaults, tally.restoredLeftovers, tally.emptyKeysLeft, tally.lost);
    std::printf("empty keys given back empty: %d\n", tally.emptyKeysGone);
    EXPECT_EQ(tally.lost, 0);
}

} // namespace
