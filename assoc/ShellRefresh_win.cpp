#include "assoc/ShellRefresh_win.h"

#include <windows.h>
#include <shlobj.h>

#include "win/SystemServices.h"

namespace brellin {
namespace {

// shell32 is loaded at the first Associate, from the system directory only:
// importing it would cost every start of the tool its loading (about 10 ms
// under Wine) for one call.
void NotifyShell(LONG event, UINT flags)
{
    using ChangeNotify = void(WINAPI*)(LONG, UINT, LPCVOID, LPCVOID);
    static const auto notify = win::SystemFunction<ChangeNotify>(L"shell32.dll", "SHChangeNotify");
    if (notify)
        notify(event, flags, nullptr, nullptr);
}

class Win32Shell final : public ShellNotifier {
public:
    void BroadcastSettingChange(unsigned timeoutMs) override
    {
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0, SMTO_ABORTIFHUNG,
                            timeoutMs, nullptr);
    }
    void NotifyAssociationsChanged() override { NotifyShell(SHCNE_ASSOCCHANGED, SHCNF_FLUSH); }
};

} // namespace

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
