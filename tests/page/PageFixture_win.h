#pragma once
// The real page on real windows, in a distribution folder of the test's own and
// against Wine's registry. Usage:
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

#include "page/CMAssosPage.h"

namespace pagetest {

// A folder under the temp directory, laid out like a distribution; removed
// with everything in it.
class ScratchDistribution {
public:
    ScratchDistribution();
    ~ScratchDistribution();
    ScratchDistribution(const ScratchDistribution&) = delete;
    ScratchDistribution& operator=(const ScratchDistribution&) = delete;

    const std::wstring& dir() const { return m_dir; } // with a trailing backslash
    // A file at dir + relative (folders made as needed).
    void AddFile(const std::wstring& relative, const std::string& content = "stand-in");
    // The stand-in player of tests/tools as dir + "mplayer.exe".
    void AddPlayer();
    void WriteSettings(const std::string& pzIni) { AddFile(L"pz.ini", pzIni); }
    // What the stand-in player wrote: one command line per start.
    std::wstring LastPlayerCommandLine() const;

private:
    std::wstring m_dir;
};

// Wine's registry as a test leaves it: the extension keys, program keys and
// Explorer entries of the given extensions, and the player's keys as a
// registered application (machine-wide and per-user), are saved on
// construction and put back on destruction, so that associating in a test
// leaves no trace; per-user class keys (HKCU\Software\Classes) that were not
// there go again.
class AssociationKeysGuard {
public:
    explicit AssociationKeysGuard(std::vector<std::wstring> extensions);
    ~AssociationKeysGuard();
    AssociationKeysGuard(const AssociationKeysGuard&) = delete;
    AssociationKeysGuard& operator=(const AssociationKeysGuard&) = delete;

private:
    struct Saved {
        std::wstring extension;
        bool keyExisted = false;
        std::optional<std::wstring> defaultValue;
        std::optional<std::wstring> backup;
        bool explorerKeyExisted = false;
        bool userKeyExisted = false;
    };
    std::vector<Saved> m_saved;
    // The registered application's keys, machine-wide and per-user.
    struct ApplicationKeys {
        HKEY software;
        HKEY classes;
        std::wstring classesPrefix;
        bool playerKeyExisted = false;
        bool registeredAppExisted = false;
        bool applicationKeyExisted = false;
    };
    ApplicationKeys m_applicationKeys[2] = {{HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, L""},
                                            {HKEY_CURRENT_USER, HKEY_CURRENT_USER, L"Software\\Classes\\"}};
};

// Registry reads and writes of REG_SZ texts; nullopt when absent.
std::optional<std::wstring> ReadText(HKEY root, const std::wstring& key, const std::wstring& name = L"");
void WriteText(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text);
bool KeyExists(HKEY root, const std::wstring& key);
bool ValueExists(HKEY root, const std::wstring& key, const std::wstring& name);
// The Explorer key of an extension under HKCU: brellin::ExplorerKeyOf (assoc/Registration.h).
using brellin::ExplorerKeyOf;

// What RunPage returns when the script left the page open.
inline constexpr INT_PTR kWatchdogResult = 4242;

struct SeenMessageBox {
    std::wstring text;
    std::wstring caption;
};

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The page with the built-in texts (or modules), living in dist.dir().
    std::unique_ptr<brellin::CMAssosPage> MakePage(const brellin::AppModules& modules = {});
    // DoModal with the script run inside its loop; kWatchdogResult when the
    // script left the dialog open.
    INT_PTR RunPage(brellin::CMAssosPage& page, const std::function<void()>& script);

    ScratchDistribution dist;
    std::unique_ptr<AssociationKeysGuard> keys;
    std::vector<SeenMessageBox> boxes;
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

// Dispatches what is queued the way the page's own loop does.
void PumpPending();
// Pumps like PumpPending until done() or timeoutMs passed; returns done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);
// A key press as the keyboard would queue it for the window.
void PostKey(HWND target, UINT vk);
// A real left click (SendInput) at a client point of the window, with the
// input it causes dispatched.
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
