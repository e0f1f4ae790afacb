#pragma once
// What one walk knows of one key (RegistryWalk.h), and the helpers that
// both halves of the walk use; for RegistryWalk*.cpp only.
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "assoc/RegistryNames.h"
#include "assoc/RegistryWalk.h"

namespace brellin {
namespace walkcache {

inline constexpr long kInvalidParameter = 87; // ERROR_INVALID_PARAMETER
// A first read that fits every value this program writes.
inline constexpr std::uint32_t kFirstReadSize = 1024;

inline bool IsText(std::uint32_t type)
{
    return type == kRegSz || type == 2 /* REG_EXPAND_SZ */ || type == 7 /* REG_MULTI_SZ */;
}

// What the registry keeps of a write: text is read one unit past the size,
// and a NUL found there after a non-NUL last unit is kept too.
inline std::vector<std::uint8_t> StoredBytes(std::uint32_t type, const std::uint8_t* data, std::uint32_t size)
{
    if (!data)
        return {};
    if (IsText(type) && size >= 2) {
        const auto unitAt = [&](std::uint32_t i) { return data[2 * i] | (data[2 * i + 1] << 8); };
        const std::uint32_t units = size / 2;
        if (unitAt(units - 1) != 0 && unitAt(units) == 0)
            size += 2;
    }
    return {data, data + size};
}

inline std::wstring Parent(const std::wstring& folded)
{
    const size_t slash = folded.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folded.substr(0, slash);
}

inline std::wstring Join(const std::wstring& path, const std::wstring& name)
{
    if (name.empty())
        return path;
    return path.empty() ? name : path + L"\\" + name;
}

inline const std::wstring kClassesFolded = L"SOFTWARE\\CLASSES";

// The class key a key of HKCR, HKCU\Software\Classes or HKLM\Software\Classes is.
inline bool ClassPathOf(RegRoot root, const std::wstring& folded, std::wstring* classPath)
{
    if (root == RegRoot::ClassesRoot) {
        *classPath = folded;
        return true;
    }
    if (folded == kClassesFolded) {
        classPath->clear();
        return true;
    }
    if (folded.size() > kClassesFolded.size() && folded.compare(0, kClassesFolded.size(), kClassesFolded) == 0 &&
        folded[kClassesFolded.size()] == L'\\') {
        *classPath = folded.substr(kClassesFolded.size() + 1);
        return true;
    }
    return false;
}

// The other views in which a class key shows: Windows' merged
// HKEY_CLASSES_ROOT is both trees; Wine's is the machine's alone.
inline std::vector<std::pair<RegRoot, std::wstring>> AliasesOf(RegRoot root, const std::wstring& folded, bool merged)
{
    std::vector<std::pair<RegRoot, std::wstring>> out;
    std::wstring classPath;
    if (!ClassPathOf(root, folded, &classPath))
        return out;
    const std::wstring under = classPath.empty() ? kClassesFolded : kClassesFolded + L"\\" + classPath;
    const std::pair<RegRoot, std::wstring> views[] = {
        {RegRoot::ClassesRoot, classPath}, {RegRoot::LocalMachine, under}, {RegRoot::CurrentUser, under}};
    const auto related = [&](RegRoot a, RegRoot b) {
        if (merged)
            return true;
        return a != RegRoot::CurrentUser && b != RegRoot::CurrentUser;
    };
    for (const auto& view : views)
        if (view.first != root && related(root, view.first))
            out.push_back(view);
    return out;
}

} // namespace walkcache

struct RegistryWalk::Entry {
    struct Value {
        bool present = false;
        std::uint32_t type = 0;
        std::vector<std::uint8_t> bytes;
    };
    enum class State { Unknown, Missing, Present };

    RegRoot root = RegRoot::ClassesRoot;
    std::wstring path;   // as first asked for
    std::wstring folded; // as the registry compares it
    State state = State::Unknown;
    RegKey handle = 0;
    bool canRead = false;
    bool canWrite = false;
    bool writeRefused = false; // opening for writing was refused: read-only from here
    bool detached = false;     // no longer the walk's view of the key: calls go straight on
    // Created by the walk where nothing was: every subkey and value known.
    bool allKeysKnown = false;
    std::set<std::wstring> keys; // folded names of the subkeys, when all are known
    bool allValuesKnown = false;
    std::unordered_map<std::wstring, Value> values; // by folded name
    // The names of the values, when all are known, in the registry's order;
    // a deleted one stays until the next enumeration, so that deleting
    // thousands costs no more per value than deleting a few.
    std::vector<std::wstring> order;
    size_t present = 0; // values present, when all are known
    bool orderStale = false;
    int users = 0;      // handles that callers hold

    Value* Find(const std::wstring& name)
    {
        const auto it = values.find(RegistryFolded(name));
        return it == values.end() ? nullptr : &it->second;
    }
    void Know(const std::wstring& name, Value value)
    {
        const std::wstring key = RegistryFolded(name);
        if (allValuesKnown) {
            const auto it = values.find(key);
            const bool was = it != values.end() && it->second.present;
            if (!was && value.present) {
                order.push_back(name);
                ++present;
            } else if (was && !value.present) {
                --present;
                orderStale = true;
            }
        }
        values[key] = std::move(value);
    }
    // The names of the values present, each once, where it was last added.
    const std::vector<std::wstring>& Order()
    {
        if (!orderStale)
            return order;
        std::vector<std::wstring> kept;
        std::set<std::wstring> seen;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const std::wstring key = RegistryFolded(*it);
            const auto v = values.find(key);
            if (v != values.end() && v->second.present && seen.insert(key).second)
                kept.push_back(*it);
        }
        order.assign(kept.rbegin(), kept.rend());
        orderStale = false;
        return order;
    }
    void Unknow(const std::wstring& name)
    {
        values.erase(RegistryFolded(name));
        allValuesKnown = false;
        order.clear();
        present = 0;
    }
    void ForgetContents()
    {
        values.clear();
        order.clear();
        present = 0;
        orderStale = false;
        allValuesKnown = false;
        keys.clear();
        allKeysKnown = false;
    }
    void KnowEmpty()
    {
        ForgetContents();
        allKeysKnown = allValuesKnown = true;
    }
};

} // namespace brellin
