/*
 * Runs the application inside RunGuarded, whose result becomes the exit code.
 */
#include <windows.h>

#include "app/StartupGuard_win.h"
#include "app/brellinApp.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return brellin::RunGuarded([] {
        brellin::CbrellinApp app;
        app.InitInstance();
    });
}
