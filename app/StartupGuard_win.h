#pragma once
// The program's run with nothing thrown past it. wWinMain:
//   return brellin::RunGuarded([] { brellin::CbrellinApp app; app.InitInstance(); });
#include <functional>

namespace brellin {

// Runs run(); 0 when it returned. An exception from it is a failure to start:
// its message is shown in a message box and the result is 1.
int RunGuarded(const std::function<void()>& run);

} // namespace brellin
