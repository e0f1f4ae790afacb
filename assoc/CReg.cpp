/*
 * Reads and writes registry keys and values through a RegistryStore, either below the class root
 * in m_classes or under a root the caller names. Methods return plain success or failure, while
 * Note keeps the first refusal in m_firstRefusal, so a caller can run several steps and check
 * afterwards. A read leaves its type and bytes in m_type and m_data, where Text and SetValueAsRead
 * pick them up, so a successful QueryString has to come before them.
 */
#include "assoc/CReg.h"

#include "assoc/RegText.h"
#include "assoc/RegValue.h"

namespace brellin {

// Something missing gives false but is no refusal, so deleting what is already gone leaves
// m_firstRefusal untouched. Later errors do not replace the first.
bool CReg::Note(long result)
{
    if (result != kRegOk && result != kRegNotFound && m_firstRefusal == kRegOk)
        m_firstRefusal = result;
    return result == kRegOk;
}

// A denied delete goes unrecorded only if the key can be opened and has at least one subkey;
// otherwise the denial is noted like any other error. The result is false either way.
bool CReg::NoteDelete(long result, RegRoot root, const std::wstring& keyPath)
{
    // A key that other software still uses below it stays, as it should.
    if (result == kRegAccessDenied) {
        StoreKey key(m_store);
        std::wstring child;
        if (m_store.OpenKey(root, keyPath, RegAccess::Read, key.put()) == kRegOk &&
            m_store.EnumKey(key.get(), 0, &child) == kRegOk)
            return false;
    }
    return Note(result);
}

bool CReg::SetValue(RegRoot root, const std::wstring& subKey, const std::wstring& valueName, std::uint32_t type,
                    const std::uint8_t* data, std::uint32_t size)
{
    long rc = m_store.SetValueAt(root, subKey, valueName, type, data, size);
    // Another program deleted the key under a handle the walk kept open: the
    // write goes where it would have gone had the key been missing already.
    if (rc == kRegKeyDeleted)
        rc = m_store.SetValueAt(root, subKey, valueName, type, data, size);
    return Note(rc);
}

bool CReg::SetString(const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text)
{
    const std::vector<std::uint8_t> bytes = TextToRegBytes(text);
    return SetValue(m_classes.root, m_classes.PathOf(subKey), valueName, kRegSz, bytes.data(),
                    RegTextByteCount(bytes));
}

bool CReg::SetUserEmptyValue(const std::wstring& subKey, const std::wstring& valueName)
{
    return SetValue(RegRoot::CurrentUser, subKey, valueName, kRegNone, nullptr, 0);
}

bool CReg::QueryString(const std::wstring& subKey, const std::wstring& valueName)
{
    return QueryString(m_classes.root, m_classes.PathOf(subKey), valueName);
}

bool CReg::QueryString(RegRoot root, const std::wstring& subKey, const std::wstring& valueName)
{
    // Emptied before the key is opened, so a failed open leaves no bytes of the value read before.
    m_data.clear();
    StoreKey key(m_store);
    m_readResult = m_store.OpenKey(root, subKey, RegAccess::Read, key.put());
    if (m_readResult == kRegOk)
        m_readResult = ReadValueExact(m_store, key.get(), valueName, &m_type, &m_data);
    return Note(m_readResult);
}

bool CReg::SetValueAsRead(const std::wstring& subKey, const std::wstring& valueName)
{
    // No terminator added: the registry reads text one unit past the size.
    std::vector<std::uint8_t> padded = m_data;
    // These two bytes make one non-zero UTF-16 unit, so no terminator is found behind the text and
    // counted in. The size passed leaves them out: 6 bytes read make a buffer of 8, of which 6 are
    // written.
    padded.push_back(0xFF);
    padded.push_back(0xFF);
    return SetValue(m_classes.root, m_classes.PathOf(subKey), valueName, m_type, padded.data(),
                    static_cast<std::uint32_t>(m_data.size()));
}

bool CReg::DeleteValue(RegRoot root, const std::wstring& subKey, const std::wstring& valueName)
{
    return Note(m_store.DeleteValueAt(root, subKey, valueName));
}

bool CReg::DeleteKey(RegRoot root, const std::wstring& subKey, const std::wstring& name)
{
    const long rc = m_store.DeleteKeyAt(root, subKey, name);
    if (rc == kRegOk)
        return true;
    // With an empty subKey the name is already the full path, and no leading backslash may be put
    // before it.
    return NoteDelete(rc, root, subKey.empty() ? name : subKey + L"\\" + name);
}

bool CReg::DeleteClassValue(const std::wstring& subKey, const std::wstring& valueName)
{
    return DeleteValue(m_classes.root, m_classes.PathOf(subKey), valueName);
}

bool CReg::DeleteClassKey(const std::wstring& subKey, const std::wstring& name)
{
    return DeleteKey(m_classes.root, m_classes.PathOf(subKey), name);
}

bool CReg::IsEmptyClassKey(const std::wstring& subKey)
{
    return IsEmptyKey(m_classes.root, m_classes.PathOf(subKey));
}

bool CReg::IsEmptyKey(RegRoot root, const std::wstring& subKey)
{
    StoreKey key(m_store);
    // A key that cannot be opened, whether missing or denied, counts as not empty, and the error
    // is not noted.
    if (m_store.OpenKey(root, subKey, RegAccess::Read, key.put()) != kRegOk)
        return false;
    return m_store.IsKeyEmpty(key.get());
}

std::wstring CReg::Text() const
{
    return RegBytesToText(m_data.data(), static_cast<std::uint32_t>(m_data.size()));
}

} // namespace brellin
