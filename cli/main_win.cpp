// brellinc.exe: the association tool from the command line (see cli/Cli.h).
#include "cli/CliPlatform_win.h"

int wmain(int argc, wchar_t** argv)
{
    return brellin::RunBrellinc(argc, argv);
}
