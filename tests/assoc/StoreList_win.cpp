// On Windows the same tests also run against the real registry, with
// HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE of this process redirected to a
// scratch key under the real HKEY_CURRENT_USER: a key of a name no other run
// uses, deleted before and after the test.
#include <windows.h>

#include <atomic>
#include <string>

#include "TestRegistry.h"
#include "assoc/Win32Registry.h"
#include "win/Handles.h"

namespace brellin::test {
namespace {

std::wstring UniqueScratchPath()
{
    static std::atomic<unsigned> counter{0};
    return L"Software\\brellin-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++counter);
}

class ScratchWin32Registry final : public TestRegistry {
public:
    ScratchWin32Registry() : m_path(UniqueScratchPath())
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
        RegCreateKeyW(HKEY_CURRENT_USER, (m_path + L"\\classes").c_str(), m_classes.put());
        RegCreateKeyW(HKEY_CURRENT_USER, (m_path + L"\\user").c_str(), m_user.put());
        RegCreateKeyW(HKEY_CURRENT_USER, (m_path + L"\\machine").c_str(), m_machine.put());
        // As on a real machine, where an administrator (and Wine) may change the
        // machine's classes: "auto" then means machine scope here too.
        win::UniqueHKey machineClasses;
        RegCreateKeyW(m_machine.get(), L"Software\\Classes", machineClasses.put());
        m_overridden = RegOverridePredefKey(HKEY_CLASSES_ROOT, m_classes.get()) == ERROR_SUCCESS &&
                       RegOverridePredefKey(HKEY_CURRENT_USER, m_user.get()) == ERROR_SUCCESS &&
                       RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_machine.get()) == ERROR_SUCCESS;
        if (!m_overridden)
            Restore();
    }
    ~ScratchWin32Registry() override
    {
        Restore();
        m_classes.reset();
        m_user.reset();
        m_machine.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
    }
    RegistryStore& Store() override
    {
        // Never let a test write into the real classes root.
        if (!m_overridden)
            std::abort();
        return Win32Registry();
    }

private:
    static void Restore()
    {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    }

    std::wstring m_path;
    win::UniqueHKey m_classes;
    win::UniqueHKey m_user;
    win::UniqueHKey m_machine;
    bool m_overridden = false;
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
