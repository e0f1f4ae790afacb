#include "assoc/CReg.h"

#include "assoc/RegText.h"

namespace brellin {

bool CReg::OpenForWrite(RegRoot root, const std::wstring& subKey, StoreKey& key)
{
    if (m_store.OpenKey(root, subKey, RegAccess::Write, key.put()) == kRegOk)
        return true;
    StoreKey created(m_store);
    if (m_store.CreateKey(root, subKey, created.put()) != kRegOk)
        return false;
    created.reset();
    return m_store.OpenKey(root, subKey, RegAccess::Write, key.put()) == kRegOk;
}

bool CReg::SetValue(RegRoot root, const std::wstring& subKey, const std::wstring& valueName, std::uint32_t type,
                    const std::uint8_t* data, std::uint32_t size)
{
    StoreKey key(m_store);
    if (!OpenForWrite(root, subKey, key))
        return false;
    return m_store.SetValue(key.get(), valueName, type, data, size) == kRegOk;
}

bool CReg::SetString(const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text)
{
    const std::vector<std::uint8_t> bytes = TextToRegBytes(text);
    return SetValue(RegRoot::ClassesRoot, subKey, valueName, kRegSz, bytes.data(), RegTextByteCount(bytes));
}

bool CReg::SetUserEmptyValue(const std::wstring& subKey, const std::wstring& valueName)
{
    return SetValue(RegRoot::CurrentUser, subKey, valueName, kRegNone, nullptr, 0);
}

bool CReg::QueryString(const std::wstring& subKey, const std::wstring& valueName)
{
    return QueryString(RegRoot::ClassesRoot, subKey, valueName);
}

bool CReg::QueryString(RegRoot root, const std::wstring& subKey, const std::wstring& valueName)
{
    m_data.clear();
    m_size = 0;
    StoreKey key(m_store);
    m_readResult = m_store.OpenKey(root, subKey, RegAccess::Read, key.put());
    if (m_readResult != kRegOk)
        return false;
    // Ask the size, then read; the value may grow in between, so ask again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::uint32_t size = 0;
        m_readResult = m_store.QueryValue(key.get(), valueName, &m_type, nullptr, &size);
        if (m_readResult != kRegOk)
            return false;
        std::vector<std::uint8_t> data(size + 2u, 0);
        std::uint32_t got = size;
        m_readResult = m_store.QueryValue(key.get(), valueName, &m_type, data.data(), &got);
        if (m_readResult == kRegOk) {
            data.resize(got);
            m_data = std::move(data);
            m_size = got;
            return true;
        }
        if (m_readResult != kRegMoreData)
            return false;
    }
    return false;
}

bool CReg::SetValueAsRead(const std::wstring& subKey, const std::wstring& valueName)
{
    // The registry reads a text value one unit past its size and would count a
    // NUL found there; a unit that is no NUL keeps the bytes as they were.
    std::vector<std::uint8_t> bytes(m_data.begin(), m_data.begin() + m_size);
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
    return SetValue(RegRoot::ClassesRoot, subKey, valueName, m_type, bytes.data(), m_size);
}

bool CReg::DeleteValue(RegRoot root, const std::wstring& subKey, const std::wstring& valueName)
{
    StoreKey key(m_store);
    if (m_store.OpenKey(root, subKey, RegAccess::Write, key.put()) != kRegOk)
        return false;
    return m_store.DeleteValue(key.get(), valueName) == kRegOk;
}

bool CReg::DeleteKey(RegRoot root, const std::wstring& subKey, const std::wstring& name)
{
    StoreKey key(m_store);
    if (m_store.OpenKey(root, subKey, RegAccess::Write, key.put()) != kRegOk)
        return false;
    return m_store.DeleteKey(key.get(), name) == kRegOk;
}

std::wstring CReg::Text() const
{
    return RegBytesToText(m_data.data(), m_size);
}

} // namespace brellin
