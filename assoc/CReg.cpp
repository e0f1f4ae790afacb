/*
 * Reads, writes and deletes registry values and keys through a store, keeping the first error that
 * counts as a refusal. Writes go through OpenForWrite, which tries to create a key path it cannot
 * open. The class variants first turn a subkey into a full path under the configured class root. A
 * read leaves its type and bytes in the object for Text and SetValueAsRead, so QueryString has to
 * come first. The emptiness checks record nothing.
 */
#include "assoc/CReg.h"

#include "assoc/RegText.h"
#include "assoc/RegValue.h"

namespace brellin {

bool CReg::Note(long result)
{
    // Later errors do not replace the first one. A missing key or value returns false but leaves
    // m_firstRefusal alone.
    if (result != kRegOk && result != kRegNotFound && m_firstRefusal == kRegOk)
        m_firstRefusal = result;
    return result == kRegOk;
}

bool CReg::NoteDelete(long result, RegRoot root, const std::wstring& keyPath)
{
    // A key that other software still uses below it stays, as it should.
    if (result == kRegAccessDenied) {
        // Access denied can mean missing rights or remaining subkeys, so the key is asked for its
        // first child. A child found means false without a record; if the open or the enumeration
        // fails, the denial is recorded.
        StoreKey key(m_store);
        std::wstring child;
        if (m_store.OpenKey(root, keyPath, RegAccess::Read, key.put()) == kRegOk &&
            m_store.EnumKey(key.get(), 0, &child) == kRegOk)
            return false;
    }
    return Note(result);
}

bool CReg::OpenForWrite(RegRoot root, const std::wstring& subKey, StoreKey& key)
{
    const long opened = m_store.OpenKey(root, subKey, RegAccess::Write, key.put());
    if (opened == kRegOk)
        return true;
    StoreKey created(m_store);
    const long rc = m_store.CreateKey(root, subKey, created.put());
    if (rc != kRegOk) {
        // Creating an existing key the registry would not open for writing says
        // nothing new; the refusal to open it is the answer.
        Note(opened == kRegNotFound ? rc : opened);
        return false;
    }
    created.reset();
    return Note(m_store.OpenKey(root, subKey, RegAccess::Write, key.put()));
}

bool CReg::SetValue(RegRoot root, const std::wstring& subKey, const std::wstring& valueName, std::uint32_t type,
                    const std::uint8_t* data, std::uint32_t size)
{
    StoreKey key(m_store);
    if (!OpenForWrite(root, subKey, key))
        return false;
    return Note(m_store.SetValue(key.get(), valueName, type, data, size));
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
    // The old bytes go before the open, so SetValueAsRead must run before another QueryString
    // drops what it would copy.
    m_data.clear();
    StoreKey key(m_store);
    m_readResult = m_store.OpenKey(root, subKey, RegAccess::Read, key.put());
    if (m_readResult == kRegOk)
        m_readResult = ReadValueExact(m_store, key.get(), valueName, &m_type, &m_data);
    return Note(m_readResult);
}

bool CReg::SetValueAsRead(const std::wstring& subKey, const std::wstring& valueName)
{
    StoreKey key(m_store);
    if (!OpenForWrite(m_classes.root, m_classes.PathOf(subKey), key))
        return false;
    return Note(WriteValueExact(m_store, key.get(), valueName, m_type, m_data));
}

bool CReg::DeleteValue(RegRoot root, const std::wstring& subKey, const std::wstring& valueName)
{
    StoreKey key(m_store);
    if (!Note(m_store.OpenKey(root, subKey, RegAccess::Write, key.put())))
        return false;
    return Note(m_store.DeleteValue(key.get(), valueName));
}

bool CReg::DeleteKey(RegRoot root, const std::wstring& subKey, const std::wstring& name)
{
    StoreKey key(m_store);
    if (!Note(m_store.OpenKey(root, subKey, RegAccess::Write, key.put())))
        return false;
    const long rc = m_store.DeleteKey(key.get(), name);
    if (rc == kRegOk)
        return true;
    // NoteDelete opens the key from the root, hence the joined path. An empty subKey adds no
    // backslash: .avi stays .avi, without an empty component in front.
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
    if (m_store.OpenKey(root, subKey, RegAccess::Read, key.put()) != kRegOk)
        return false;
    std::wstring name;
    // Any other result, an error included, counts as not empty, so a key that cannot be read is
    // not reported as empty.
    return m_store.EnumKey(key.get(), 0, &name) == kRegNoMoreItems &&
           m_store.EnumValue(key.get(), 0, &name) == kRegNoMoreItems;
}

std::wstring CReg::Text() const
{
    return RegBytesToText(m_data.data(), static_cast<std::uint32_t>(m_data.size()));
}

} // namespace brellin
