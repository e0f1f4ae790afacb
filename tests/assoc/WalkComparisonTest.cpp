// The walk with its registry session against the walk as it ran before
// (every call passed straight on: RegistryWalk with WalkCache::Off), from the
// same random registries through the same presses of Associate, each followed
// by the registered application: after every walk the whole registry must be
// the same bytes. On the in-memory store in both scopes (the user's on the
// model of Windows' merged classes, as a standard user), and on Wine's registry.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "RandomRegistry.h"
#include "assoc/AssociateRows.h"
#include "assoc/MemoryRegistry.h"
#include "assoc/RegisteredApplication.h"
#include "assoc/RegistryWalk.h"
#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"

using namespace brellin;
using namespace brellin::test;

namespace {

enum class Press { All, Random, RandomWithPlay, None };

class WalkComparison : public EngineTest {
protected:
    WalkComparison() : catalogue(BuildCatalogue(BuiltinTextSource()))
    {
        fs.files.insert(L"C:\\Player\\icons\\avi.ico");
        settings.m_specialConfigPresent = true;
    }

    // The registry after each press, from the registry that `seed` fills.
    std::vector<Snapshot> Run(std::uint32_t seed, AssocScope scope, WalkCache cache)
    {
        TearDown();
        SetUp();
        if (auto* memory = dynamic_cast<MemoryRegistry*>(&store()); memory && scope == AssocScope::User)
            memory->SetElevated(false);
        std::mt19937 random(seed);
        std::vector<ListRowValues> rows(static_cast<size_t>(catalogue.m_builtinCount));
        std::vector<std::wstring> extensions = catalogue.m_formats.Extensions;
        for (unsigned i = 0, n = 1 + Pick(random, 6); i < n; ++i) {
            ListRowValues row{RandomUserExtension(random), L"user format",
                              static_cast<FormatType>(Pick(random, 6)), false};
            if (IsUsableUserExtension(UserExtensionOf(row.extension)))
                extensions.push_back(UserExtensionOf(row.extension));
            rows.push_back(row);
        }
        FillRandomRegistry(store(), random, extensions);
        settings.m_scope = scope;
        std::vector<Snapshot> after;
        for (const Press press : {Press::All, Press::All, Press::Random, Press::RandomWithPlay, Press::None}) {
            settings.m_rightMenuPlay = press == Press::RandomWithPlay;
            for (ListRowValues& row : rows)
                row.ticked = press == Press::All || (press != Press::None && Pick(random, 2));
            RegistryWalk walk(store(), WalkAccess::Write, cache);
            const AssociateReport report = AssociateRows(walk, fs, settings, catalogue.m_formats, catalogue.m_texts,
                                                         catalogue.m_builtinCount, rows);
            UpdateRegisteredApplication(walk, ApplicationRootsOf(scope), {settings.m_mplayerPath, L"MPlayer"},
                                        report.owned);
            after.push_back(TakeSnapshot(store(), SnapshotText::Exact));
        }
        return after;
    }

    Catalogue catalogue;
};
BRELLIN_INSTANTIATE_FOR_STORES(WalkComparison);

TEST_P(WalkComparison, EveryWalkLeavesTheRegistryAsTheOldWalkDid)
{
    const bool memory = std::string(GetParam().name) == "Memory";
    const std::uint32_t seeds = memory ? 40 : 3;
    for (const AssocScope scope : {AssocScope::Machine, AssocScope::User}) {
        for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
            const std::vector<Snapshot> before = Run(seed, scope, WalkCache::Off);
            const std::vector<Snapshot> now = Run(seed, scope, WalkCache::On);
            ASSERT_EQ(before.size(), now.size());
            for (size_t press = 0; press < before.size(); ++press)
                EXPECT_EQ(before[press], now[press])
                    << "seed " << seed << ", scope " << (scope == AssocScope::User ? "user" : "machine") << ", press "
                    << press + 1 << "\n"
                    << DescribeDifference(before[press], now[press]);
        }
    }
}

} // namespace
