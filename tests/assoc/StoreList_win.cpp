// On Windows the same tests also run against the real registry, with
// HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE of this process redirected to a
// scratch key under the real HKEY_CURRENT_USER (testsupport::ScratchRegistry),
// HKEY_CLASSES_ROOT being HKLM\Software\Classes there, as under Wine.
#include <windows.h>

#include <cstdlib>

#include "TestRegistry.h"
#include "assoc/Win32Registry.h"
#include "tests/support/Registry_win.h"

namespace brellin::test {
namespace {

class ScratchWin32Registry final : public TestRegistry {
public:
    RegistryStore& Store() override
    {
        // Never let a test write into the real classes root.
        if (!m_scratch.Redirected())
            std::abort();
        return Win32Registry();
    }

private:
    testsupport::ScratchRegistry m_scratch{testsupport::ScratchRegistry::ClassesRoot::Machine};
};

std::unique_ptr<TestRegistry> MakeScratchWin32Registry()
{
    return std::make_unique<ScratchWin32Registry>();
}

} // namespace

std::vector<StoreParam> StoresUnderTest()
{
    return {{"Memory", &MakeMemoryRegistry}, {"Win32", &MakeScratchWin32Registry}};
}

} // namespace brellin::test
