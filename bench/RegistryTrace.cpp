#include "bench/RegistryTrace.h"

#include "base/Strings.h"

namespace brellin {
namespace {

std::string RootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot:
        return "hkcr";
    case RegRoot::LocalMachine:
        return "hklm";
    case RegRoot::CurrentUser:
        break;
    }
    return "hkcu";
}

// Two lower-case digits per byte, high half first: the bytes 0x0A 0xFF give "0aff". Null data
// gives an empty field whatever the size.
std::string Hex(const std::uint8_t* data, std::uint32_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * size);
    for (std::uint32_t i = 0; data && i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

} // namespace

void RecordingStore::StartPhase(const std::string& name)
{
    m_recording = true;
    m_trace += "phase\t" + name + "\n";
}

void RecordingStore::Line(const std::string& line)
{
    if (!m_recording)
        return;
    m_trace += line;
    m_trace += '\n';
    // Phase lines are appended by StartPhase itself, so the count covers registry calls alone.
    ++m_calls;
}

long RecordingStore::OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key)
{
    const long result = ForwardingStore::OpenKey(root, subKey, access, key);
    const char* mode = access == RegAccess::Read ? "read" : access == RegAccess::ReadWrite ? "readwrite" : "write";
    Line("open\t" + RootName(root) + "\t" + mode + "\t" +
         std::to_string(*key) + "\t" + ToUtf8(subKey));
    return result;
}

long RecordingStore::CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key)
{
    const long result = ForwardingStore::CreateKey(root, subKey, key);
    Line("create\t" + RootName(root) + "\t" + std::to_string(*key) + "\t" + ToUtf8(subKey));
    return result;
}

long RecordingStore::CreateKeyEx(RegRoot root, const std::wstring& subKey, RegKey* key, bool* isNew)
{
    const long result = Inner().CreateKeyEx(root, subKey, key, isNew);
    Line("createex\t" + RootName(root) + "\t" + std::to_string(*key) + "\t" + ToUtf8(subKey));
    return result;
}

long RecordingStore::SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                              std::uint32_t size)
{
    Line("set\t" + std::to_string(key) + "\t" + std::to_string(type) + "\t" + Hex(data, size) + "\t" + ToUtf8(name));
    return ForwardingStore::SetValue(key, name, type, data, size);
}

long RecordingStore::QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                                std::uint32_t* size)
{
    // The size is read before forwarding, since the call can write through the same pointer; the
    // trace must keep the buffer size the caller offered. Either pointer being null gives "-".
    Line("query\t" + std::to_string(key) + "\t" + (data && size ? std::to_string(*size) : "-") + "\t" + ToUtf8(name));
    return ForwardingStore::QueryValue(key, name, type, data, size);
}

long RecordingStore::DeleteValue(RegKey key, const std::wstring& name)
{
    Line("delvalue\t" + std::to_string(key) + "\t" + ToUtf8(name));
    return ForwardingStore::DeleteValue(key, name);
}

long RecordingStore::DeleteKey(RegKey key, const std::wstring& subKey)
{
    Line("delkey\t" + std::to_string(key) + "\t" + ToUtf8(subKey));
    return ForwardingStore::DeleteKey(key, subKey);
}

long RecordingStore::EnumKey(RegKey key, std::uint32_t index, std::wstring* name)
{
    Line("enumkey\t" + std::to_string(key) + "\t" + std::to_string(index));
    return ForwardingStore::EnumKey(key, index, name);
}

long RecordingStore::EnumValue(RegKey key, std::uint32_t index, std::wstring* name)
{
    Line("enumvalue\t" + std::to_string(key) + "\t" + std::to_string(index));
    return ForwardingStore::EnumValue(key, index, name);
}

long RecordingStore::SetValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name, std::uint32_t type,
                                const std::uint8_t* data, std::uint32_t size)
{
    Line("setat\t" + RootName(root) + "\t" + std::to_string(type) + "\t" + Hex(data, size) + "\t" + ToUtf8(subKey) +
         "\t" + ToUtf8(name));
    return Inner().SetValueAt(root, subKey, name, type, data, size);
}

long RecordingStore::DeleteValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name)
{
    Line("delvalueat\t" + RootName(root) + "\t" + ToUtf8(subKey) + "\t" + ToUtf8(name));
    return Inner().DeleteValueAt(root, subKey, name);
}

long RecordingStore::DeleteKeyAt(RegRoot root, const std::wstring& subKey, const std::wstring& name)
{
    Line("delkeyat\t" + RootName(root) + "\t" + ToUtf8(subKey) + "\t" + ToUtf8(name));
    return Inner().DeleteKeyAt(root, subKey, name);
}

bool RecordingStore::IsKeyEmpty(RegKey key)
{
    Line("isempty\t" + std::to_string(key));
    return Inner().IsKeyEmpty(key);
}

long RecordingStore::EnumValueData(RegKey key, std::uint32_t index, std::wstring* name, std::uint32_t* type,
                                   std::vector<std::uint8_t>* bytes)
{
    Line("enumvaluedata\t" + std::to_string(key) + "\t" + std::to_string(index));
    return Inner().EnumValueData(key, index, name, type, bytes);
}

void RecordingStore::CloseKey(RegKey key)
{
    Line("close\t" + std::to_string(key));
    ForwardingStore::CloseKey(key);
}

} // namespace brellin
