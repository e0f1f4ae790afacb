#pragma once
// The registry as the association engine sees it: the Win32 key and value calls
// it needs, one for one, behind an interface, so that the engine runs against
// the real registry (Win32Registry.h) or an exact in-memory copy (MemoryRegistry.h).
//
// Results are Win32 error codes; keys are opaque handles that the caller closes,
// best through StoreKey:
//   StoreKey key(store);
//   if (store.OpenKey(RegRoot::ClassesRoot, L".avi", RegAccess::Read, key.put()) == kRegOk) ...
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brellin {

// LocalMachine holds the machine-wide registered application (RegisteredApplication.h),
// tells whether its classes may be changed (AssocScope.h) and, for brellinc's dry
// run, gives the machine's own class keys apart from the per-user ones; the class
// keys are written through the other two. CurrentUser and LocalMachine are
// the registry's 64-bit view, whatever the program's own: on 64-bit Windows a
// 32-bit program's keys of the other view are HKLM\Software\Wow6432Node's.
enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };
// KEY_READ and KEY_WRITE: reading needs the one, setting and deleting values the
// other. CreateAndSet is KEY_CREATE_SUB_KEY | KEY_SET_VALUE, the least a writer needs;
// ReadWrite is KEY_READ | KEY_WRITE, for a key that is read and then changed.
enum class RegAccess { Read, Write, CreateAndSet, ReadWrite };

using RegKey = std::uintptr_t; // 0 means no key

constexpr std::uint32_t kRegNone = 0; // REG_NONE
constexpr std::uint32_t kRegSz = 1;   // REG_SZ
constexpr std::uint32_t kRegDword = 4; // REG_DWORD

// The Win32 error codes that callers and tests tell apart.
constexpr long kRegOk = 0;              // ERROR_SUCCESS
constexpr long kRegNotFound = 2;        // ERROR_FILE_NOT_FOUND
constexpr long kRegAccessDenied = 5;    // ERROR_ACCESS_DENIED
constexpr long kRegBadPath = 161;       // ERROR_BAD_PATHNAME
constexpr long kRegMoreData = 234;      // ERROR_MORE_DATA
constexpr long kRegNoMoreItems = 259;   // ERROR_NO_MORE_ITEMS
constexpr long kRegKeyDeleted = 1018;   // ERROR_KEY_DELETED
constexpr long kRegChildMustBeVolatile = 1021; // ERROR_CHILD_MUST_BE_VOLATILE

class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    // RegOpenKeyExW(root, subKey, 0, access): an empty path opens the root itself.
    virtual long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) = 0;
    // RegCreateKeyW(root, subKey): opens the key, creating it and every missing
    // key above it.
    virtual long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) = 0;
    // CreateKey that also tells, as RegCreateKeyExW's disposition does, whether
    // the key is new. By default a look for the key, then CreateKey.
    virtual long CreateKeyEx(RegRoot root, const std::wstring& subKey, RegKey* key, bool* isNew);
    // RegSetValueExW. As there, text types (REG_SZ) are read one UTF-16 unit past
    // size: a non-NUL last unit followed by a NUL unit stores that NUL too.
    virtual long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                          std::uint32_t size) = 0;
    // RegQueryValueExW: with no data buffer only the type and size are returned;
    // a buffer smaller than the value gives kRegMoreData and the size needed.
    virtual long QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                            std::uint32_t* size) = 0;
    // RegDeleteValueW.
    virtual long DeleteValue(RegKey key, const std::wstring& name) = 0;
    // RegDeleteKeyW: only a key without subkeys can go.
    virtual long DeleteKey(RegKey key, const std::wstring& subKey) = 0;
    // RegEnumKeyExW and RegEnumValueW (names only): kRegNoMoreItems past the end.
    // For listing whole trees, e.g. to compare registry states.
    virtual long EnumKey(RegKey key, std::uint32_t index, std::wstring* name) = 0;
    virtual long EnumValue(RegKey key, std::uint32_t index, std::wstring* name) = 0;
    // RegCloseKey.
    virtual void CloseKey(RegKey key) = 0;

    // A value set, a value deleted or a key deleted by path, each the one
    // result that counts. By default through the calls above, as CReg has
    // always made them: the key opened for writing (created when missing),
    // the work, the key closed; the Win32 store makes each one call where
    // the system has one (RegSetKeyValueW, RegDeleteKeyValueW, RegDeleteKeyW).
    virtual long SetValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name, std::uint32_t type,
                            const std::uint8_t* data, std::uint32_t size);
    virtual long DeleteValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name);
    // Deletes the key `name` under root\subKey.
    virtual long DeleteKeyAt(RegRoot root, const std::wstring& subKey, const std::wstring& name);
    // Whether the key has neither subkeys nor values (false when that cannot
    // be told): by default the first subkey and value asked for, in the
    // Win32 store one RegQueryInfoKeyW.
    virtual bool IsKeyEmpty(RegKey key);
    // RegEnumValueW with the value's type and bytes: by default its name,
    // then the value read as ReadValueExact reads it.
    virtual long EnumValueData(RegKey key, std::uint32_t index, std::wstring* name, std::uint32_t* type,
                               std::vector<std::uint8_t>* bytes);

    // Whether HKEY_CLASSES_ROOT is Windows' merged view, the per-user class
    // keys before the machine's; Wine's is the machine's classes alone. A copy
    // of the registry (a dry run's) must answer as the registry it copies.
    virtual bool MergesClassesRoot() const { return true; }
};

// Owner of one open key of a store.
class StoreKey {
public:
    explicit StoreKey(RegistryStore& store) : m_store(&store) {}
    ~StoreKey() { reset(); }
    StoreKey(const StoreKey&) = delete;
    StoreKey& operator=(const StoreKey&) = delete;
    StoreKey(StoreKey&& o) noexcept : m_store(o.m_store), m_key(std::exchange(o.m_key, 0)) {}

    RegKey get() const { return m_key; }
    explicit operator bool() const { return m_key != 0; }
    RegKey* put()
    {
        reset();
        return &m_key;
    }
    void reset()
    {
        if (m_key != 0)
            m_store->CloseKey(std::exchange(m_key, 0));
    }

private:
    RegistryStore* m_store;
    RegKey m_key = 0;
};

// Whether the key is there (it opens for reading).
inline bool KeyExists(RegistryStore& store, RegRoot root, const std::wstring& path)
{
    StoreKey key(store);
    return store.OpenKey(root, path, RegAccess::Read, key.put()) == kRegOk;
}

} // namespace brellin
