#include "app/StartupGuard_win.h"

#include <windows.h>

#include <exception>
#include <string>

namespace brellin {
namespace {

void ShowFailure(const char* what)
{
    // The reason is plain ASCII text from our own code or the C++ library.
    std::wstring text = L"brellin could not start.";
    if (what && *what) {
        text += L"\n\n";
        for (const char* c = what; *c; ++c)
            text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    }
    MessageBoxW(nullptr, text.c_str(), L"brellin", MB_OK | MB_ICONERROR);
}

} // namespace

int RunGuarded(const std::function<void()>& run)
{
    try {
        run();
        return 0;
    } catch (const std::exception& e) {
        ShowFailure(e.what());
    } catch (...) {
        ShowFailure(nullptr);
    }
    return 1;
}

} // namespace brellin
