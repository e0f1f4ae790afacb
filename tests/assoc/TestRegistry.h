#pragma once
// The registries the association tests run against, each fresh and empty for one
// test: the in-memory store everywhere, and on Windows the real registry with
// HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE redirected to a scratch key.
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "assoc/RegistryStore.h"

namespace brellin::test {

class TestRegistry {
public:
    virtual ~TestRegistry() = default;
    virtual RegistryStore& Store() = 0;
};

struct StoreParam {
    const char* name;
    std::unique_ptr<TestRegistry> (*make)();
};
std::vector<StoreParam> StoresUnderTest();
inline void PrintTo(const StoreParam& p, std::ostream* os) { *os << p.name; }
std::unique_ptr<TestRegistry> MakeMemoryRegistry();

struct RawValue {
    long rc = -1;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
};
// Reads a value as it is stored, whatever its size.
RawValue ReadRaw(RegistryStore& store, RegRoot root, const std::wstring& path, const std::wstring& name);
using brellin::KeyExists; // assoc/RegistryStore.h
// Writes a value through the store with exactly these bytes (none added).
void WriteRaw(RegistryStore& store, RegRoot root, const std::wstring& path, const std::wstring& name,
              std::uint32_t type, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> Utf16(const std::wstring& text); // no terminator

// Other programs' entries that a test puts around the formats it works on:
// REG_SZ texts under root and prefix, each without a terminator, or with one
// counted (Terminator::Counted) as many programs store them.
struct OtherText {
    std::wstring key;
    std::wstring name;
    std::wstring text;
};
enum class Terminator { None, Counted };
void PutTexts(RegistryStore& store, RegRoot root, const std::wstring& prefix, const std::vector<OtherText>& texts,
              Terminator terminator = Terminator::None);
// Deletes the key with everything below it, leaves first.
void DeleteTree(RegistryStore& store, RegRoot root, const std::wstring& path);

// The whole tree under a root: "HKCR\key\sub" -> "" for every key, and
// "HKCR\key\sub\:name" -> "type:hex bytes" for every value (an empty name is
// the default value); REG_SZ values as 1:"text", the text ending at the first
// NUL, so that a counted terminator makes no difference. Names are
// upper-cased, as the registry compares them.
// With SnapshotText::Exact, REG_SZ values are shown as their bytes like any
// other type, so that a terminator or bytes after a NUL count too.
using Snapshot = std::map<std::wstring, std::wstring>;
enum class SnapshotText { UpToNul, Exact };
Snapshot TakeSnapshot(RegistryStore& store, SnapshotText text = SnapshotText::UpToNul);
// One tree, labelled `label` at `path`.
Snapshot TakeTreeSnapshot(RegistryStore& store, RegRoot root, const std::wstring& path, const std::wstring& label,
                          SnapshotText text = SnapshotText::UpToNul);
// What the tool may touch for these extensions in a real registry, both
// scopes and both registry views: the class keys, Explorer's keys, the player
// as a registered application, and the 32-bit view's copy of the latter (HKLM\Software\Wow6432Node).
// A missing key shows as "<unreadable>", so that a key left behind counts;
// RegisteredApplications is Windows' own key, so only its values count.
Snapshot PlayerRegistryState(RegistryStore& store, const std::vector<std::wstring>& extensions);
// Readable differences, for failure messages.
std::string DescribeDifference(const Snapshot& expected, const Snapshot& actual);

} // namespace brellin::test
