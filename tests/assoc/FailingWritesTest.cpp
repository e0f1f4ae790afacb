// The Associate walk with one store operation failing, for every operation of
// an association and of an un-association of four rows (ordinary, playlist,
// Flash, DirectShow): only the "shell" default and the open command stop an
// association (and, so that the previous handler is never lost, a backup that
// cannot be taken); every other failure is passed over; the other rows are
// not touched by it; the previous handler is always in the extension's
// default or in its backup; and the next Associate on a calm registry puts
// the whole registry where a calm run would have.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "FaultyStore.h"
#include "OwnKeys.h"
#include "assoc/AssociateRows.h"
#include "base/Strings.h"
#include "catalogue/BuiltinTexts.h"
#include "catalogue/Catalogue.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const std::vector<std::wstring> kExtensions = {L"x1", L"x2", L"x3", L"x4"};

// The extension (index into kExtensions) a call works on, or -1.
int RowOf(const StoreCall& call)
{
    const std::wstring where = call.path + L"\\" + call.name;
    for (size_t at = where.find(L".x"); at != std::wstring::npos; at = where.find(L".x", at + 1)) {
        if (at + 2 < where.size() && where[at + 2] >= L'1' && where[at + 2] <= L'4')
            return where[at + 2] - L'1';
    }
    return -1;
}

// The row of the n-th call (1-based) of a trace: an opening of the root
// itself belongs to the call that follows it.
int RowAt(const std::vector<StoreCall>& calls, int n)
{
    for (size_t i = static_cast<size_t>(n - 1); i < calls.size(); ++i)
        if (RowOf(calls[i]) >= 0)
            return RowOf(calls[i]);
    return -1;
}

bool IsWork(const StoreCall& call)
{
    return call.op == StoreOp::SetValue || call.op == StoreOp::QueryValue || call.op == StoreOp::DeleteValue ||
           call.op == StoreOp::DeleteKey;
}

std::wstring TargetOf(const StoreCall& call)
{
    return std::to_wstring(static_cast<int>(call.op)) + L"|" + std::to_wstring(static_cast<int>(call.root)) + L"|" +
           call.path + L"|" + call.name;
}

StoreCall SetStep(const std::wstring& path, const std::wstring& name = L"")
{
    StoreCall call;
    call.op = StoreOp::SetValue;
    call.path = path;
    call.name = name;
    return call;
}

bool Same(const StoreCall& a, const StoreCall& b)
{
    return TargetOf(a) == TargetOf(b);
}

bool Contains(const std::vector<StoreCall>& steps, const StoreCall& step)
{
    return std::any_of(steps.begin(), steps.end(), [&](const StoreCall& c) { return Same(c, step); });
}

// The distinct values and keys one row's calls worked on, in order.
std::vector<StoreCall> Steps(const std::vector<StoreCall>& calls, int row)
{
    std::vector<StoreCall> out;
    for (const StoreCall& call : calls)
        if (IsWork(call) && RowOf(call) == row && !Contains(out, call))
            out.push_back(call);
    return out;
}

bool Succeeded(const std::vector<StoreCall>& calls, const StoreCall& step)
{
    return std::any_of(calls.begin(), calls.end(), [&](const StoreCall& c) { return Same(c, step) && c.rc == kRegOk; });
}

// A step was tried when its work reached the store, or at least the opening
// of its key did (a failed opening ends a step before the store sees more).
bool Tried(const std::vector<StoreCall>& calls, const StoreCall& step)
{
    return std::any_of(calls.begin(), calls.end(), [&](const StoreCall& c) {
        const bool opening = c.op == StoreOp::Open || c.op == StoreOp::Create;
        return Same(c, step) || (opening && c.root == step.root && c.path == step.path);
    });
}

// The steps of `healthy` up to and including `last`.
std::vector<StoreCall> Through(const std::vector<StoreCall>& healthy, const StoreCall& last)
{
    const auto end = std::find_if(healthy.begin(), healthy.end(), [&](const StoreCall& c) { return Same(c, last); });
    return {healthy.begin(), end == healthy.end() ? end : end + 1};
}

// `now` without the empty keys that `calm` does not have, leaves first: what
// a failure in the clean-up of keys left empty leaves behind.
Snapshot WithoutNewEmptyKeys(Snapshot now, const Snapshot& calm)
{
    for (bool removed = true; removed;) {
        removed = false;
        for (auto it = now.begin(); it != now.end();) {
            const auto next = std::next(it);
            const bool leaf = next == now.end() || !next->first.starts_with(it->first + L"\\");
            if (leaf && it->second.empty() && !calm.count(it->first) && it->first.find(L"\\:") == std::wstring::npos) {
                it = now.erase(it);
                removed = true;
            } else {
                it = next;
            }
        }
    }
    return now;
}

// The snapshot entries of one extension: its keys, program key and Explorer
// key (snapshot labels are upper case, ".x1" shows as ".X1").
Snapshot RowPart(const Snapshot& s, const std::wstring& extension)
{
    const std::wstring dotted = L".X" + extension.substr(1);
    Snapshot out;
    for (const auto& [label, value] : s) {
        const size_t at = label.find(dotted);
        if (at != std::wstring::npos && (at + dotted.size() == label.size() || label[at + dotted.size()] == L'\\'))
            out.emplace(label, value);
    }
    return out;
}

class FailingWrites : public EngineTest {
protected:
    FailingWrites()
    {
        const Catalogue catalogue = BuildCatalogue(BuiltinTextSource());
        texts = catalogue.m_texts;
        formats.AddFormat(L"x1", L"d1", kFormatVideo, texts.m_typeVideo, L"1");
        formats.AddFormat(L"x2", L"d2", kFormatPlaylist, texts.m_typePlaylist, L"32");
        formats.AddFormat(L"x3", L"d3", kFormatFlash, texts.m_typeFlash, L"0");
        settings.m_rightMenuPlay = 1;
    }

    void Start()
    {
        TearDown();
        SetUp();
        for (const std::wstring& ext : kExtensions)
            Put(L"." + ext, L"", ext + L"File");
        Put(L".x1", L"Content Type", L"video/x1");
        Put(L"x1File\\shell\\open\\command", L"", L"other.exe \"%1\"");
        WriteRaw(store(), RegRoot::CurrentUser, kExplorer + L"x1\\UserChoice", L"Progid", kRegSz, Utf16(L"other.x1"));
        WriteRaw(store(), RegRoot::CurrentUser, kExplorer + L"x2\\OpenWithProgids", L"other.x2", kRegNone, {});
    }

    std::vector<ListRowValues> Rows(bool ticked) const
    {
        std::vector<ListRowValues> rows(3);
        rows.push_back({L"x4", L"d4", kFormatDirectShow, false});
        for (auto& row : rows)
            row.ticked = ticked;
        return rows;
    }
    void Walk(RegistryStore& through, bool ticked) { AssociateRows(through, fs, settings, formats, texts, 3, Rows(ticked)); }

    // The previous handler is in the extension's default or in its backup.
    void ExpectHandlerKept(const std::string& what)
    {
        for (const std::wstring& ext : kExtensions) {
            const bool inDefault = Get(L"." + ext) == ext + L"File";
            const bool inBackup = Get(L"." + ext, L"mplayer backup") == ext + L"File";
            EXPECT_TRUE(inDefault || inBackup) << what << ": the handler of ." << ToUtf8(ext) << " is lost";
        }
    }

    // The rows the failure did not hit look as after a calm walk.
    void ExpectOtherRowsAsCalm(int faultedRow, const Snapshot& calm, const std::string& what)
    {
        const Snapshot now = TakeSnapshot(store(), SnapshotText::Exact);
        for (int row = 0; row < 4; ++row) {
            if (row == faultedRow)
                continue;
            const Snapshot expected = RowPart(calm, kExtensions[row]), actual = RowPart(now, kExtensions[row]);
            EXPECT_EQ(expected, actual) << what << ", row " << row << "\n" << DescribeDifference(expected, actual);
        }
    }

    // A key left empty stays when the failure hit its clean-up: it holds
    // nothing, and nothing tells the next walk it was ours.
    void ExpectRepairedTo(bool ticked, const Snapshot& calm, const std::string& what)
    {
        Walk(store(), ticked);
        const Snapshot repaired = WithoutNewEmptyKeys(TakeSnapshot(store(), SnapshotText::Exact), calm);
        EXPECT_EQ(calm, repaired) << what << ": not repaired\n" << DescribeDifference(calm, repaired);
    }

    PageTexts texts;
    FormatTable formats;
};
BRELLIN_INSTANTIATE_FOR_STORES(FailingWrites);

TEST_P(FailingWrites, AnAssociationStopsOnlyWhereItMustAndIsRepairedByTheNext)
{
    Start();
    FaultyStore calmTrace(store());
    Walk(calmTrace, true);
    const Snapshot calm = TakeSnapshot(store(), SnapshotText::Exact);
    int stopped = 0, passedOver = 0;

    for (int n = 1; n <= calmTrace.OperationCount(); ++n) {
        const std::string what = "association, operation " + std::to_string(n) + " failing";
        Start();
        FaultyStore faulty(store());
        faulty.failAt = n;
        Walk(faulty, true);
        ASSERT_TRUE(faulty.calls.at(n - 1).injected);
        const int row = RowAt(calmTrace.calls, n); // the same calls up to the failure
        ASSERT_GE(row, 0) << what;
        const std::wstring& ext = kExtensions[row];
        const std::wstring program = L"mplayer." + ext;
        const std::vector<StoreCall> healthy = Steps(calmTrace.calls, row);
        const std::vector<StoreCall> done = Steps(faulty.calls, row);
        const StoreCall shell = SetStep(program + L"\\shell"), command = SetStep(program + L"\\shell\\open\\command");
        const StoreCall backup = SetStep(L"." + ext, L"mplayer backup"), pointing = SetStep(L"." + ext);

        const bool shellWritten = Succeeded(faulty.calls, shell), commandWritten = Succeeded(faulty.calls, command);
        if (!shellWritten || !commandWritten) {
            // Nothing after the failed write was even tried, and the extension was left alone.
            const std::vector<StoreCall> allowed = Through(healthy, shellWritten ? command : shell);
            for (const StoreCall& step : done)
                EXPECT_TRUE(Contains(allowed, step)) << what << ": " << ToUtf8(TargetOf(step)) << " tried after the stop";
            EXPECT_EQ(Get(L"." + ext), ext + L"File") << what;
            EXPECT_EQ(Get(L"." + ext, L"mplayer backup"), std::nullopt) << what;
            ++stopped;
        } else {
            // Every step up to the open command ran, whatever failed on the way.
            for (const StoreCall& step : Through(healthy, command))
                EXPECT_TRUE(Tried(faulty.calls, step)) << what << ": " << ToUtf8(TargetOf(step)) << " skipped";
            if (Succeeded(faulty.calls, backup)) {
                EXPECT_TRUE(Tried(faulty.calls, pointing)) << what;
            } else {
                EXPECT_FALSE(Contains(done, pointing)) << what << ": re-pointed without a backup";
            }
            ++passedOver;
        }
        ExpectHandlerKept(what);
        ExpectOtherRowsAsCalm(row, calm, what);
        ExpectRepairedTo(true, calm, what);
    }
    std::printf("failing writes, association: %d faults injected (%d stopped the row, %d passed over)\n",
                stopped + passedOver, stopped, passedOver);
    EXPECT_GT(stopped, 0);
    EXPECT_GT(passedOver, 0);
}

TEST_P(FailingWrites, AnUnassociationGoesOnThroughEveryFailureAndIsRepairedByTheNext)
{
    Start();
    Walk(store(), true);
    FaultyStore calmTrace(store());
    Walk(calmTrace, false);
    const Snapshot calm = TakeSnapshot(store(), SnapshotText::Exact);

    int injected = 0;
    for (int n = 1; n <= calmTrace.OperationCount(); ++n) {
        const std::string what = "un-association, operation " + std::to_string(n) + " failing";
        Start();
        Walk(store(), true);
        FaultyStore faulty(store());
        faulty.failAt = n;
        Walk(faulty, false);
        ASSERT_TRUE(faulty.calls.at(n - 1).injected);
        ++injected;
        const int row = RowAt(calmTrace.calls, n); // the same calls up to the failure
        ASSERT_GE(row, 0) << what;

        // The removal of the Explorer entry and of the program key is always
        // tried; Explorer's keys go only once our entry in them has.
        for (const StoreCall& step : Steps(calmTrace.calls, row)) {
            const bool explorerKey = step.op == StoreOp::DeleteKey && step.root == RegRoot::CurrentUser;
            if ((step.op == StoreOp::DeleteKey || step.root == RegRoot::CurrentUser) && !explorerKey) {
                EXPECT_TRUE(Tried(faulty.calls, step)) << what << ": " << ToUtf8(TargetOf(step)) << " skipped";
            }
        }
        ExpectHandlerKept(what);
        ExpectOtherRowsAsCalm(row, calm, what);
        ExpectRepairedTo(false, calm, what);
    }
    std::printf("failing writes, un-association: %d faults injected\n", injected);
}

} // namespace
