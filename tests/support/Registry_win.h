#pragma once
// The registry in GUI and contract tests: plain text reads and writes, the
// scratch registry that this process sees instead of the real one, and a
// guard for tests that must use Wine's real registry (other processes read it).
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "win/Handles.h"

namespace testsupport {

// REG_SZ texts; nullopt when the key or value is absent.
std::optional<std::wstring> ReadText(HKEY root, const std::wstring& key, const std::wstring& name = L"");
void WriteText(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text);
void DeleteValue(HKEY root, const std::wstring& key, const std::wstring& name);
bool KeyExists(HKEY root, const std::wstring& key);
bool ValueExists(HKEY root, const std::wstring& key, const std::wstring& name);

// A program key in Wine's real HKEY_CLASSES_ROOT that another process's probe
// finds, so that the page shows its format ticked, for the time of one test;
// a key that was there already is left as it was.
class AssociatedForAWhile {
public:
    explicit AssociatedForAWhile(std::wstring programKey);
    ~AssociatedForAWhile();
    AssociatedForAWhile(const AssociatedForAWhile&) = delete;
    AssociatedForAWhile& operator=(const AssociatedForAWhile&) = delete;

private:
    std::wstring m_key;
    DWORD m_disposition = 0;
};

// While it lives, HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE
// of this process (the shell's reads in it too) are keys under a scratch key
// of the real HKEY_CURRENT_USER, of a name no other run uses, deleted before
// and after. HKLM\Software\Classes exists, so the machine's classes may be
// changed, as by an administrator (and on Wine). With ClassesRoot::Machine
// HKEY_CLASSES_ROOT is that key, as on Wine; with ClassesRoot::Own it is a key
// of its own.
class ScratchRegistry {
public:
    enum class ClassesRoot { Own, Machine };
    explicit ScratchRegistry(ClassesRoot classes = ClassesRoot::Own);
    ~ScratchRegistry();
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

    // False when the keys could not be redirected (nothing is then).
    bool Redirected() const { return m_redirected; }

private:
    static void Restore();

    std::wstring m_path;
    win::UniqueHKey m_classes;
    win::UniqueHKey m_user;
    win::UniqueHKey m_machine;
    bool m_redirected = false;
};

// Wine's real registry as a test leaves it: the extension keys, program keys
// and Explorer entries of the given extensions, and the player's keys as a
// registered application (machine-wide and per-user), are saved on
// construction and put back on destruction, so that associating leaves no
// trace; per-user class keys that were not there go again.
class AssociationKeysGuard {
public:
    explicit AssociationKeysGuard(std::vector<std::wstring> extensions);
    ~AssociationKeysGuard();
    AssociationKeysGuard(const AssociationKeysGuard&) = delete;
    AssociationKeysGuard& operator=(const AssociationKeysGuard&) = delete;

private:
    struct Saved {
        std::wstring extension;
        bool keyExisted = false;
        std::optional<std::wstring> defaultValue;
        std::optional<std::wstring> backup;
        bool explorerKeyExisted = false;
        bool userKeyExisted = false;
    };
    std::vector<Saved> m_saved;
    struct ApplicationKeys {
        HKEY software;
        HKEY classes;
        std::wstring classesPrefix;
        bool playerKeyExisted = false;
        bool registeredAppsKeyExisted = false;
        bool registeredAppExisted = false;
        bool applicationKeyExisted = false;
    };
    ApplicationKeys m_applicationKeys[2] = {{HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, L""},
                                            {HKEY_CURRENT_USER, HKEY_CURRENT_USER, L"Software\\Classes\\"}};
};

} // namespace testsupport
