// The Associate walk against the in-memory registry: the 52 built-in rows
// associated and un-associated, a second press that re-associates what is
// already associated, and distributions that add thousands of their own
// formats, whose cost per row must not grow with their number.
#include <benchmark/benchmark.h>

#include <set>

#include "assoc/AssociateRows.h"
#include "assoc/ForwardingStore.h"
#include "assoc/MemoryRegistry.h"
#include "bench/PeakMemory.h"
#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"
#include "config/Config.h"
#include "session/AssociationSession.h"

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
        ticked.assign(catalogue.m_builtinCount, ListRowValues{L"", L"", kFormatOther, true});
        unticked.assign(catalogue.m_builtinCount, ListRowValues{L"", L"", kFormatOther, false});
    }
    void Run(RegistryStore& store, const std::vector<ListRowValues>& rows, int builtinCount)
    {
        AssociateRows(store, disk, settings, catalogue.m_formats, catalogue.m_texts, builtinCount, rows);
    }
    void Run(RegistryStore& store, const std::vector<ListRowValues>& rows)
    {
        Run(store, rows, catalogue.m_builtinCount);
    }

    Catalogue catalogue;
    DiskOf disk;
    AssocSettings settings;
    std::vector<ListRowValues> ticked;
    std::vector<ListRowValues> unticked;
};

void AssociateAndUndo(benchmark::State& state, AssocScope scope, bool elevated)
{
    Walk walk;
    walk.settings.m_scope = scope;
    MemoryRegistry store;
    store.SetElevated(elevated);
    for (auto _ : state) {
        walk.Run(store, walk.ticked);
        walk.Run(store, walk.unticked);
    }
    state.SetItemsProcessed(state.iterations() * 2 * walk.catalogue.m_builtinCount);
    ReportPeakMemory(state);
}

void AssociateAndUndoAll(benchmark::State& state)
{
    AssociateAndUndo(state, AssocScope::Machine, true);
}
BENCHMARK(AssociateAndUndoAll)->Unit(benchmark::kMicrosecond);

// The same for a standard user in user scope, on the model of Windows' merged
// classes: the per-user keys, and a look at the machine-wide ones per unticked row.
void AssociateAndUndoAllPerUser(benchmark::State& state)
{
    AssociateAndUndo(state, AssocScope::User, false);
}
BENCHMARK(AssociateAndUndoAllPerUser)->Unit(benchmark::kMicrosecond);

void AssociateAllAgain(benchmark::State& state)
{
    Walk walk;
    MemoryRegistry store;
    walk.Run(store, walk.ticked);
    for (auto _ : state)
        walk.Run(store, walk.ticked);
    state.SetItemsProcessed(state.iterations() * walk.catalogue.m_builtinCount);
    ReportPeakMemory(state);
}
BENCHMARK(AssociateAllAgain)->Unit(benchmark::kMicrosecond);

// "u0" ... "uzzzz": distinct extensions of 2 to 5 characters.
std::wstring UserExtension(int n)
{
    const wchar_t digits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::wstring tail;
    do {
        tail.insert(tail.begin(), digits[n % 36]);
        n /= 36;
    } while (n > 0);
    return L"u" + tail;
}

// User rows of every type in turn, as the page lists them after the built-in ones.
std::vector<ListRowValues> UserRows(const Catalogue& catalogue, int count, bool ticked)
{
    std::vector<ListRowValues> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto type = static_cast<FormatType>(i % static_cast<int>(catalogue.m_typeNames.size()));
        rows.push_back({UserExtension(i), L"User format " + std::to_wstring(i), type, ticked});
    }
    return rows;
}

// Associates the user rows and then gives them back, so that every
// iteration starts from the same registry.
void AssociateAndUndoUserRows(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Walk walk;
    const std::vector<ListRowValues> ticked = UserRows(walk.catalogue, count, true);
    const std::vector<ListRowValues> unticked = UserRows(walk.catalogue, count, false);
    MemoryRegistry store;
    for (auto _ : state) {
        walk.Run(store, ticked, 0);
        walk.Run(store, unticked, 0);
    }
    state.SetItemsProcessed(state.iterations() * 2 * count);
    ReportPeakMemory(state);
}
BENCHMARK(AssociateAndUndoUserRows)->Arg(100)->Arg(1000)->Arg(3000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Counts every call that reaches the registry, the path operations as one
// each, as the trace under Wine does.
class CountingStore final : public ForwardingStore {
public:
    using ForwardingStore::ForwardingStore;
    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override
    {
        ++calls;
        return ForwardingStore::OpenKey(root, subKey, access, key);
    }
    long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override
    {
        ++calls;
        return ForwardingStore::CreateKey(root, subKey, key);
    }
    long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t size) override
    {
        ++calls;
        return ForwardingStore::SetValue(key, name, type, data, size);
    }
    long QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override
    {
        ++calls;
        return ForwardingStore::QueryValue(key, name, type, data, size);
    }
    long DeleteValue(RegKey key, const std::wstring& name) override
    {
        ++calls;
        return ForwardingStore::DeleteValue(key, name);
    }
    long DeleteKey(RegKey key, const std::wstring& subKey) override
    {
        ++calls;
        return ForwardingStore::DeleteKey(key, subKey);
    }
    long EnumKey(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        ++calls;
        return ForwardingStore::EnumKey(key, index, name);
    }
    long EnumValue(RegKey key, std::uint32_t index, std::wstring* name) override
    {
        ++calls;
        return ForwardingStore::EnumValue(key, index, name);
    }
    void CloseKey(RegKey key) override
    {
        ++calls;
        ForwardingStore::CloseKey(key);
    }
    long CreateKeyEx(RegRoot root, const std::wstring& subKey, RegKey* key, bool* isNew) override
    {
        ++calls;
        return Inner().CreateKeyEx(root, subKey, key, isNew);
    }
    long SetValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name, std::uint32_t type,
                    const std::uint8_t* data, std::uint32_t size) override
    {
        ++calls;
        return Inner().SetValueAt(root, subKey, name, type, data, size);
    }
    long DeleteValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name) override
    {
        ++calls;
        return Inner().DeleteValueAt(root, subKey, name);
    }
    long DeleteKeyAt(RegRoot root, const std::wstring& subKey, const std::wstring& name) override
    {
        ++calls;
        return Inner().DeleteKeyAt(root, subKey, name);
    }
    bool IsKeyEmpty(RegKey key) override
    {
        ++calls;
        return Inner().IsKeyEmpty(key);
    }
    long EnumValueData(RegKey key, std::uint32_t index, std::wstring* name, std::uint32_t* type,
                       std::vector<std::uint8_t>* bytes) override
    {
        ++calls;
        return Inner().EnumValueData(key, index, name, type, bytes);
    }
    long calls = 0;
};

// The dialog's whole Associate through the session (the rows, then the
// registered application), over the built-in rows and user rows up to
// `range(0)` rows in all: registry calls and time per row, associating and
// un-associating, which must stay flat as the rows grow.
void SessionWalkPerRow(benchmark::State& state)
{
    const auto total = static_cast<int>(state.range(0));
    Walk walk;
    std::vector<ListRowValues> ticked = walk.ticked, unticked = walk.unticked;
    const int users = total - walk.catalogue.m_builtinCount;
    for (const ListRowValues& row : UserRows(walk.catalogue, users, true))
        ticked.push_back(row);
    for (const ListRowValues& row : UserRows(walk.catalogue, users, false))
        unticked.push_back(row);
    MemoryRegistry memory;
    CountingStore store(memory);
    const CMConfig config;
    AssociationSession session(store, walk.disk, walk.catalogue, L"C:\\Player\\", config);
    const std::vector<RowPlan> associate = session.Plan(ticked), unassociate = session.Plan(unticked);
    long associateCalls = 0, unassociateCalls = 0;
    for (auto _ : state) {
        store.calls = 0;
        session.Write(store, associate, nullptr);
        associateCalls = store.calls;
        store.calls = 0;
        session.Write(store, unassociate, nullptr);
        unassociateCalls = store.calls;
    }
    state.counters["associate_calls"] = static_cast<double>(associateCalls);
    state.counters["unassociate_calls"] = static_cast<double>(unassociateCalls);
    state.counters["associate_calls_per_row"] = static_cast<double>(associateCalls) / total;
    state.counters["unassociate_calls_per_row"] = static_cast<double>(unassociateCalls) / total;
    state.SetItemsProcessed(state.iterations() * 2 * total);
    ReportPeakMemory(state);
}
BENCHMARK(SessionWalkPerRow)->Arg(52)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
