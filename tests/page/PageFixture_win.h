#pragma once
// The real page on real windows, in a distribution folder of the test's own and
// against a scratch registry (ScratchRegistry, HKEY_CLASSES_ROOT the machine's
// classes as on Wine), or against Wine's real registry for tests whose other
// processes read it. Usage:
//   PageFixture: dist.AddPlayer(); dist.WriteSettings("assos_video=xyz=test\n");
//   auto page = MakePage();
//   const INT_PTR result = RunPage(*page, [&] {
//       EXPECT_EQ(page->m_list.GetItemCount(), 53);
//       Press(*page, kIdAll);
//       page->EndDialog(IDCANCEL);
//   });
// The script runs once inside the page's modal loop and ends the dialog itself;
// a watchdog ends it otherwise. Message boxes that the page opens meanwhile are
// read, recorded in `boxes` and closed with OK.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "page/CMAssosPage_win.h"
#include "tests/support/Distribution_win.h"
#include "tests/support/Input_win.h"
#include "tests/support/Registry_win.h"
#include "tests/support/Wait_win.h"

namespace pagetest {

using testsupport::AssociationKeysGuard;
using testsupport::KeyExists;
using testsupport::ReadText;
using testsupport::ScratchDistribution;
using testsupport::ScratchRegistry;
using testsupport::ValueExists;
using testsupport::WriteText;
using testsupport::PostKey;
using testsupport::PumpPastTimers;
using testsupport::PumpPending;
using testsupport::PumpUntilIdle;
using testsupport::WaitFor;
// The Explorer key of an extension under HKCU: brellin::ExplorerKeyOf (assoc/Registration.h).
using brellin::ExplorerKeyOf;

// What RunPage returns when the script left the page open.
inline constexpr INT_PTR kWatchdogResult = 4242;

struct SeenMessageBox {
    std::wstring text;
    std::wstring caption;
};

// Where a page test's registry is: the scratch registry of this process, or
// Wine's real one (the test's keys saved and put back by AssociationKeysGuard).
enum class PageRegistry { Scratch, Wine };

class PageFixture : public ::testing::Test {
protected:
    explicit PageFixture(PageRegistry registry = PageRegistry::Scratch) : m_registry(registry) {}
    void SetUp() override;
    void TearDown() override;

    // The page with the built-in texts (or modules), living in dist.dir().
    std::unique_ptr<brellin::CMAssosPage> MakePage(const brellin::AppModules& modules = {});
    // DoModal with the script run inside its loop; kWatchdogResult when the
    // script left the dialog open.
    INT_PTR RunPage(brellin::CMAssosPage& page, const std::function<void()>& script);

    ScratchDistribution dist;
    std::unique_ptr<ScratchRegistry> scratch; // with PageRegistry::Scratch
    std::unique_ptr<AssociationKeysGuard> keys; // with PageRegistry::Wine
    std::vector<SeenMessageBox> boxes;

private:
    PageRegistry m_registry;
};

// The built-in extensions and those the tests add through pz.ini.
std::vector<std::wstring> TestExtensions();

// What Wine's shell makes of a file "a clip.<extension>" in the distribution: the command it resolves, and
// the command line the program it starts receives.
struct ShellResult {
    std::wstring resolved;
    std::wstring started;
};

ShellResult OpenThroughTheShell(const ScratchDistribution& dist, const std::wstring& extension);

// A real left click (SendInput) at a client point of the window, with all it
// causes handled.
void ClickAt(HWND window, POINT client);
// Client points of the list's cell (row scrolled into view) and of a page control.
POINT CellCenter(brellin::CMAssosPage& page, int row, int column);
POINT ControlCenter(brellin::CMAssosPage& page, int id);
// A button click, as the user's.
void Press(brellin::CMAssosPage& page, int id);
// Pixel of the list's cell (row, column), a few pixels inside its left edge,
// after the row has been scrolled into view and painted.
COLORREF CellBackground(brellin::CMAssosPage& page, int row, int column);
bool IsChecked(brellin::CMAssosPage& page, int id);

} // namespace pagetest
