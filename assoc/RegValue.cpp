/*
 * Moves a value's raw bytes between the store and a vector without looking at its type. Reading
 * pairs a size query with a data query on each attempt; writing passes a padded copy.
 */
#include "assoc/RegValue.h"

namespace brellin {

long ReadValueExact(RegistryStore& store, RegKey key, const std::wstring& name, std::uint32_t* type,
                    std::vector<std::uint8_t>* bytes)
{
    bytes->clear();
    long rc = kRegMoreData;
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::uint32_t size = 0;
        rc = store.QueryValue(key, name, type, nullptr, &size);
        if (rc != kRegOk)
            return rc;
        // Never an empty buffer, even for an empty value: no buffer asks the size only.
        std::vector<std::uint8_t> data(size + 2u, 0);
        std::uint32_t got = size;
        rc = store.QueryValue(key, name, type, data.data(), &got);
        if (rc == kRegOk) {
            // The buffer is two bytes larger than the size asked, and the value may have shrunk
            // since, so the length comes from `got`.
            data.resize(got);
            *bytes = std::move(data);
            return rc;
        }
        if (rc != kRegMoreData)
            return rc;
    }
    return rc;
}

long WriteValueExact(RegistryStore& store, RegKey key, const std::wstring& name, std::uint32_t type,
                     const std::vector<std::uint8_t>& bytes)
{
    // The 0xFF bytes lie past the size passed below: for an even size the unit found there is
    // 0xFFFF, not a NUL.
    std::vector<std::uint8_t> padded(bytes);
    padded.push_back(0xFF);
    padded.push_back(0xFF);
    return store.SetValue(key, name, type, padded.data(), static_cast<std::uint32_t>(bytes.size()));
}

} // namespace brellin
