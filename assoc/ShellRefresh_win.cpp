#include "assoc/ShellRefresh_win.h"

#include <windows.h>
#include <shlobj.h>

#include "assoc/Win32Registry.h"

namespace brellin {
namespace {

class Win32Shell final : public ShellNotifier {
public:
    void BroadcastSettingChange(unsigned timeoutMs) override
    {
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0, SMTO_ABORTIFHUNG,
                            timeoutMs, nullptr);
    }
    void NotifyAssociationsChanged() override { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr); }
};

} // namespace

ShellNotifier& Win32ShellNotifier()
{
    static Win32Shell shell;
    return shell;
}

void RefreshShellIcons()
{
    RefreshShellIcons(Win32Registry(), Win32ShellNotifier());
}

} // namespace brellin
