/*
 * Reads and writes registry texts for tests and undoes what tests change there. ScratchRegistry
 * redirects three predefined roots to keys under a unique path, so code that uses those roots, the
 * helpers here included, works on scratch keys until the roots are restored. AssociationKeysGuard
 * works on the roots as they stand: its constructor clears leftovers and then records what exists,
 * and its destructor removes or rewrites keys by that record. AssociatedForAWhile adds one program
 * key and removes it only if it made it.
 */
#include "tests/support/Registry_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <utility>

#include "assoc/Registration.h"

namespace testsupport {
namespace {

constexpr wchar_t kBackupValue[] = L"mplayer backup";

std::wstring UniqueScratchPath()
{
    // The counter separates calls within one tick of the clock: process 1234 at tick 5000 gets a
    // name ending in 1234-5000-1, and the next call one ending in -2.
    static std::atomic<unsigned> counter{0};
    return L"Software\\brellin-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++counter);
}

// What an interrupted earlier run may have left: the previous handler still
// parked in the backup value.
void MendLeftovers(const std::wstring& extension)
{
    const std::wstring extKey = L"." + extension;
    if (const auto backup = ReadText(HKEY_CLASSES_ROOT, extKey, kBackupValue)) {
        // Restored before the backup goes, so a stop between the two steps loses nothing.
        WriteText(HKEY_CLASSES_ROOT, extKey, L"", *backup);
        DeleteValue(HKEY_CLASSES_ROOT, extKey, kBackupValue);
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"mplayer." + extension).c_str());
    DeleteValue(HKEY_CURRENT_USER, brellin::ExplorerKeyOf(extension) + L"\\OpenWithProgids", L"mplayer." + extension);
}

void DeleteKeyIfEmpty(HKEY root, const std::wstring& key)
{
    DWORD subKeys = 1, values = 1;
    {
        // The inner scope closes the handle before the delete; a key deleted with a handle open
        // lingers until that closes.
        win::UniqueHKey opened;
        if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.put()) != ERROR_SUCCESS ||
            RegQueryInfoKeyW(opened.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return;
    }
    if (subKeys == 0 && values == 0)
        RegDeleteKeyW(root, key.c_str());
}

} // namespace

// --- Texts --------------------------------------------------------------------

std::optional<std::wstring> ReadText(HKEY root, const std::wstring& key, const std::wstring& name)
{
    win::UniqueHKey opened;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, opened.put()) != ERROR_SUCCESS)
        return std::nullopt;
    // The first query gives only the size in bytes. A stored "abc" with its terminator is 8 bytes:
    // the buffer gets 5 characters, is cut to 4, and the loop below drops the terminator. An empty
    // value gives an empty text, not nullopt.
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

void WriteText(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text)
{
    win::UniqueHKey created;
    // On failure ASSERT_EQ records it and returns from this function only; the caller goes on.
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, created.put(), nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and counts the terminator: "abc" is 8.
    RegSetValueExW(created.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void DeleteValue(HKEY root, const std::wstring& key, const std::wstring& name)
{
    win::UniqueHKey opened;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_SET_VALUE, opened.put()) == ERROR_SUCCESS)
        RegDeleteValueW(opened.get(), name.c_str());
}

bool KeyExists(HKEY root, const std::wstring& key)
{
    win::UniqueHKey opened;
    return RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.put()) == ERROR_SUCCESS;
}

bool ValueExists(HKEY root, const std::wstring& key, const std::wstring& name)
{
    win::UniqueHKey opened;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, opened.put()) != ERROR_SUCCESS)
        return false;
    return RegQueryValueExW(opened.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// --- ScratchRegistry ------------------------------------------------------------

ScratchRegistry::ScratchRegistry(ClassesRoot classes) : m_path(UniqueScratchPath())
{
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
    // The keys are opened before any root is redirected, since these paths are meant for the real
    // HKEY_CURRENT_USER.
    RegCreateKeyW(HKEY_CURRENT_USER, (m_path + L"\\user").c_str(), m_user.put());
    RegCreateKeyW(HKEY_CURRENT_USER, (m_path + L"\\machine").c_str(), m_machine.put());
    // For Machine this is the same key that m_machine reaches as Software\Classes, so a change
    // through either root shows in the other.
    RegCreateKeyW(HKEY_CURRENT_USER,
                  (m_path + (classes == ClassesRoot::Machine ? L"\\machine\\Software\\Classes" : L"\\classes")).c_str(),
                  m_classes.put());
    win::UniqueHKey machineClasses;
    RegCreateKeyW(m_machine.get(), L"Software\\Classes", machineClasses.put());
    // Stops at the first failure; Restore then undoes the redirections already made, so it is
    // three or none.
    m_redirected = m_classes && m_user && machineClasses &&
                   RegOverridePredefKey(HKEY_CLASSES_ROOT, m_classes.get()) == ERROR_SUCCESS &&
                   RegOverridePredefKey(HKEY_CURRENT_USER, m_user.get()) == ERROR_SUCCESS &&
                   RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_machine.get()) == ERROR_SUCCESS;
    if (!m_redirected)
        Restore();
}

ScratchRegistry::~ScratchRegistry()
{
    // The roots come back first, because m_path has to be looked up in the real HKEY_CURRENT_USER;
    // the handles are closed before their keys are deleted.
    Restore();
    m_classes.reset();
    m_user.reset();
    m_machine.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
}

void ScratchRegistry::Restore()
{
    // A null key gives a root its default meaning again, also when it was never redirected.
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
}

// --- AssociationKeysGuard ---------------------------------------------------------

AssociationKeysGuard::AssociationKeysGuard(std::vector<std::wstring> extensions)
{
    for (const std::wstring& extension : extensions) {
        // Comes before the reads below, so that what an interrupted run left is not recorded as
        // the state to return to.
        MendLeftovers(extension);
        Saved saved;
        saved.extension = extension;
        saved.keyExisted = KeyExists(HKEY_CLASSES_ROOT, L"." + extension);
        saved.defaultValue = ReadText(HKEY_CLASSES_ROOT, L"." + extension);
        saved.backup = ReadText(HKEY_CLASSES_ROOT, L"." + extension, kBackupValue);
        saved.explorerKeyExisted = KeyExists(HKEY_CURRENT_USER, brellin::ExplorerKeyOf(extension));
        saved.userKeyExisted = KeyExists(HKEY_CURRENT_USER, L"Software\\Classes\\." + extension);
        m_saved.push_back(std::move(saved));
    }
    // Once for the machine-wide keys and once for the per-user ones, whose classes lie under
    // classesPrefix.
    for (ApplicationKeys& keys : m_applicationKeys) {
        keys.playerKeyExisted = KeyExists(keys.software, L"Software\\MPlayer");
        keys.registeredAppsKeyExisted = KeyExists(keys.software, L"Software\\RegisteredApplications");
        keys.registeredAppExisted = ValueExists(keys.software, L"Software\\RegisteredApplications", L"MPlayer");
        keys.applicationKeyExisted = KeyExists(keys.classes, keys.classesPrefix + L"Applications\\mplayer.exe");
    }
}

AssociationKeysGuard::~AssociationKeysGuard()
{
    // The player as a registered application, when a test left formats associated.
    for (const ApplicationKeys& keys : m_applicationKeys) {
        if (!keys.playerKeyExisted)
            RegDeleteTreeW(keys.software, L"Software\\MPlayer");
        // Has to go before the emptiness check below, which would otherwise still count it.
        if (!keys.registeredAppExisted)
            DeleteValue(keys.software, L"Software\\RegisteredApplications", L"MPlayer");
        // The key itself when the test made it and nothing else is in it:
        // brellinc removes an empty one, and the next test's "before" would differ.
        if (!keys.registeredAppsKeyExisted)
            DeleteKeyIfEmpty(keys.software, L"Software\\RegisteredApplications");
        if (!keys.applicationKeyExisted)
            RegDeleteTreeW(keys.classes, (keys.classesPrefix + L"Applications\\mplayer.exe").c_str());
    }
    for (const Saved& saved : m_saved) {
        const std::wstring extKey = L"." + saved.extension;
        const std::wstring explorerKey = brellin::ExplorerKeyOf(saved.extension);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"mplayer." + saved.extension).c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Classes\\mplayer." + saved.extension).c_str());
        if (!saved.userKeyExisted)
            RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Classes\\." + saved.extension).c_str());
        // A key made since the constructor ran goes whole; in one that was there, only the default
        // and backup values are put back.
        if (!saved.keyExisted) {
            RegDeleteTreeW(HKEY_CLASSES_ROOT, extKey.c_str());
        } else {
            // An empty default value is written back as empty, while an absent one is deleted.
            if (saved.defaultValue)
                WriteText(HKEY_CLASSES_ROOT, extKey, L"", *saved.defaultValue);
            else
                DeleteValue(HKEY_CLASSES_ROOT, extKey, L"");
            if (saved.backup)
                WriteText(HKEY_CLASSES_ROOT, extKey, kBackupValue, *saved.backup);
            else
                DeleteValue(HKEY_CLASSES_ROOT, extKey, kBackupValue);
        }
        // An Explorer key that was there loses just this player's entry.
        if (!saved.explorerKeyExisted)
            RegDeleteTreeW(HKEY_CURRENT_USER, explorerKey.c_str());
        else
            DeleteValue(HKEY_CURRENT_USER, explorerKey + L"\\OpenWithProgids", L"mplayer." + saved.extension);
    }
}

AssociatedForAWhile::AssociatedForAWhile(std::wstring programKey) : m_key(std::move(programKey))
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, m_key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        &m_disposition) != ERROR_SUCCESS)
        return;
    // Closes the key when the constructor ends; the raw handle stays valid for the write below.
    win::UniqueHKey owner(key);
    // The size, sizeof L"test", is 10 bytes with the terminator.
    if (m_disposition == REG_CREATED_NEW_KEY)
        RegSetValueExW(key, L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"test"), sizeof L"test");
}

AssociatedForAWhile::~AssociatedForAWhile()
{
    // Holds only when the constructor made the key; the initial 0 does not match.
    if (m_disposition == REG_CREATED_NEW_KEY)
        RegDeleteTreeW(HKEY_CLASSES_ROOT, m_key.c_str());
}

} // namespace testsupport
