#pragma once
// The registry access of the association engine and of the page's probe. Each
// operation opens one key, does one read, write or delete, closes the key and
// returns whether the call that does the work succeeded. Text is REG_SZ in
// UTF-16 with no terminator counted. The class keys (SetString, QueryString,
// SetValueAsRead, DeleteClassValue, DeleteClassKey) lie under the class root of
// the association's scope, HKEY_CLASSES_ROOT unless told otherwise.
//   CReg reg(store, ClassRootOf(AssocScope::User));
//   if (reg.QueryString(L".avi", L"")) previous = reg.Text();
//   if (reg.FirstRefusal() != kRegOk) ...   // some step was refused
#include <cstdint>
#include <string>
#include <vector>

#include "assoc/AssocScope.h"
#include "assoc/RegistryStore.h"

namespace brellin {

class CReg {
public:
    explicit CReg(RegistryStore& store, ClassRoot classes = {}) : m_store(store), m_classes(std::move(classes)) {}

    // Class root: sets the value, creating the key path when missing.
    bool SetString(const std::wstring& subKey, const std::wstring& valueName, const std::wstring& text);
    // Class root: reads a value of any length; Text() then holds it.
    bool QueryString(const std::wstring& subKey, const std::wstring& valueName);
    // The same under any root.
    bool QueryString(RegRoot root, const std::wstring& subKey, const std::wstring& valueName);
    // HKEY_CURRENT_USER: a REG_NONE value without data, creating the key path when missing.
    bool SetUserEmptyValue(const std::wstring& subKey, const std::wstring& valueName);
    bool DeleteValue(RegRoot root, const std::wstring& subKey, const std::wstring& valueName);
    // Deletes the key `name` under root\subKey; an empty subKey means the root itself.
    bool DeleteKey(RegRoot root, const std::wstring& subKey, const std::wstring& name);
    // The same under the class root; an empty subKey is the class root itself.
    bool DeleteClassValue(const std::wstring& subKey, const std::wstring& valueName);
    bool DeleteClassKey(const std::wstring& subKey, const std::wstring& name);
    // Whether the key is there and has neither values nor subkeys.
    bool IsEmptyKey(RegRoot root, const std::wstring& subKey);
    bool IsEmptyClassKey(const std::wstring& subKey);

    // Class root: the value of the last successful QueryString again,
    // type and bytes unchanged, so that a copy (a backup, a restored handler)
    // is the value itself whatever its type.
    bool SetValueAsRead(const std::wstring& subKey, const std::wstring& valueName);

    // The text of the last successful QueryString: its bytes up to the size
    // read, or to the first NUL unit.
    std::wstring Text() const;
    std::uint32_t Type() const { return m_type; }
    // The last QueryString failed because the key or the value is not there,
    // not because it could not be read.
    bool FoundNothing() const { return m_readResult == kRegNotFound; }

    // The registry's error for the first step that it refused, kRegOk while
    // none was. Things that are simply not there do not count, nor a key
    // that stays because it still has subkeys.
    long FirstRefusal() const { return m_firstRefusal; }

private:
    bool Note(long result);   // records a refusal; true for kRegOk
    bool NoteDelete(long result, RegRoot root, const std::wstring& keyPath);
    bool SetValue(RegRoot root, const std::wstring& subKey, const std::wstring& valueName, std::uint32_t type,
                  const std::uint8_t* data, std::uint32_t size);

    RegistryStore& m_store;
    std::vector<std::uint8_t> m_data; // bytes of the last read
    std::uint32_t m_type = kRegSz;    // its registry type
    long m_readResult = kRegOk;       // what the store said to the last read
    ClassRoot m_classes;
    long m_firstRefusal = kRegOk;
};

} // namespace brellin
