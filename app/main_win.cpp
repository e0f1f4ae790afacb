#include <windows.h>

#include "app/HandOff_win.h"
#include "app/OpenRequest.h"
#include "app/StartupGuard_win.h"
#include "app/brellinApp_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int code = 0;
    const int guarded = brellin::RunGuarded([&] {
        // Explorer's "--Open" for Flash and DirectShow formats: the file goes
        // to the player, and no window of the tool's is made.
        if (const auto file = brellin::OpenRequestOf(brellin::SplitCommandLine(GetCommandLineW()))) {
            code = brellin::HandOffToPlayer(*file);
            return;
        }
        brellin::CbrellinApp app;
        app.InitInstance();
    });
    return guarded != 0 ? guarded : code;
}
