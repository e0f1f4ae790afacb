// The Associate walk over the 52 built-in rows against the in-memory registry:
// associating and un-associating everything, and a second press that
// re-associates what is already associated.
#include <benchmark/benchmark.h>

#include <set>

#include "assoc/AssociateRows.h"
#include "assoc/MemoryRegistry.h"
#include "page/BuiltinTexts.h"
#include "page/Catalogue.h"

using namespace brellin;

namespace {

class DiskOf final : public FileSystem {
public:
    std::set<std::wstring> files{L"C:\\Player\\mplayer.exe", L"C:\\Player\\micons.dll"};
    bool Exists(const std::wstring& path) const override { return files.count(path) != 0; }
    std::wstring ProgramPath() const override { return L"C:\\Player\\brellin.exe"; }
};

struct Walk {
    Walk() : catalogue(BuildCatalogue(BuiltinTextSource()))
    {
        settings.m_programDir = L"C:\\Player\\";
        settings.m_mplayerPath = L"C:\\Player\\mplayer.exe";
        settings.m_iconLibrary = L"C:\\Player\\micons.dll";
        settings.m_mpcPath = L"C:\\Player\\tools\\mplayerc.exe";
        settings.m_rightMenuPlay = 1;
        settings.m_textUse = catalogue.m_texts.m_textUse;
        settings.m_textOpen = catalogue.m_texts.m_textOpen;
        settings.m_textPlay = catalogue.m_texts.m_textPlay;
        ticked.assign(catalogue.m_builtinCount, ListRowValues{L"", L"", L"", true});
        unticked.assign(catalogue.m_builtinCount, ListRowValues{L"", L"", L"", false});
    }
    void Run(RegistryStore& store, const std::vector<ListRowValues>& rows)
    {
        AssociateRows(store, disk, settings, catalogue.m_formats, catalogue.m_texts, catalogue.m_builtinCount, rows);
    }

    Catalogue catalogue;
    DiskOf disk;
    AssocSettings settings;
    std::vector<ListRowValues> ticked;
    std::vector<ListRowValues> unticked;
};

void AssociateAndUndoAll(benchmark::State& state)
{
    Walk walk;
    MemoryRegistry store;
    for (auto _ : state) {
        walk.Run(store, walk.ticked);
        walk.Run(store, walk.unticked);
    }
    state.SetItemsProcessed(state.iterations() * 2 * walk.catalogue.m_builtinCount);
}
BENCHMARK(AssociateAndUndoAll);

void AssociateAllAgain(benchmark::State& state)
{
    Walk walk;
    MemoryRegistry store;
    walk.Run(store, walk.ticked);
    for (auto _ : state)
        walk.Run(store, walk.ticked);
    state.SetItemsProcessed(state.iterations() * walk.catalogue.m_builtinCount);
}
BENCHMARK(AssociateAllAgain);

} // namespace

BENCHMARK_MAIN();
