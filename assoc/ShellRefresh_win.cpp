#include "assoc/ShellRefresh_win.h"

#include <windows.h>
#include <shlobj.h>

#include "win/SystemServices.h"

namespace brellin {
namespace {

// shell32 is loaded from the system directory while the first Associate
// writes the registry: importing it would cost every start of the tool its
// loading (about 20 ms under Wine) for one call.
class Win32Shell final : public ShellNotifier {
public:
    void Prepare() override { m_shell32.Start(); }
    void BroadcastSettingChange(unsigned timeoutMs) override
    {
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0, SMTO_ABORTIFHUNG,
                            timeoutMs, nullptr);
    }
    void NotifyAssociationsChanged() override { brellin::NotifyAssociationsChanged(m_shell32); }

private:
    win::BackgroundLibrary m_shell32{L"shell32.dll"};
};

} // namespace

void NotifyAssociationsChanged(win::BackgroundLibrary& shell32)
{
    using ChangeNotify = void(WINAPI*)(LONG, UINT, LPCVOID, LPCVOID);
    if (const auto notify = win::FunctionOf<ChangeNotify>(shell32.Module(), "SHChangeNotify"))
        notify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
}

ShellNotifier& Win32ShellNotifier()
{
    static Win32Shell shell;
    return shell;
}

void RefreshShellIcons(RegistryStore& store)
{
    RefreshShellIcons(store, Win32ShellNotifier());
}

} // namespace brellin
