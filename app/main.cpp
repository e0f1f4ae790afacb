#include <windows.h>

#include "app/brellinApp.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    brellin::CbrellinApp app;
    app.InitInstance();
    return 0;
}
