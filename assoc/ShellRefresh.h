#pragma once
// Makes the shell reload icons and associations after the walk: the user's
// "Shell Icon Size" is changed for one broadcast and then put back exactly as it
// was (same type and bytes; a missing value is missing again afterwards).
#include "assoc/RegistryStore.h"

namespace brellin {

// The broadcasts of the refresh; Win32: ShellRefresh_win.h.
class ShellNotifier {
public:
    virtual ~ShellNotifier() = default;
    // WM_SETTINGCHANGE(SPI_SETNONCLIENTMETRICS) to every top-level window,
    // giving up on each hung one after timeoutMs.
    virtual void BroadcastSettingChange(unsigned timeoutMs) = 0;
    // SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH).
    virtual void NotifyAssociationsChanged() = 0;
    // A change that ends in the calls above is starting: the notifier may get
    // ready meanwhile.
    virtual void Prepare() {}
};

void RefreshShellIcons(RegistryStore& store, ShellNotifier& shell);

} // namespace brellin
