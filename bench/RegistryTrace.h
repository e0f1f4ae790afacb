#pragma once
// A store that passes every call on to another and, while recording, writes
// each one as a line of a trace that a program of a few lines can replay with
// the raw Win32 calls: the registry work of a command, without the command.
//
// One tab-separated line per call; names and paths come last, so they may hold
// blanks. Key ids are the handles the wrapped store returned (0: the call failed).
//   open    <root> <read|write|readwrite> <id> <path>
//   create  <root> <id> <path>
//   createex <root> <id> <path>                       (RegCreateKeyExW with its disposition)
//   set     <id> <type> <hex data> <name>
//   query   <id> <buffer size, or - for none> <name>
//   delvalue <id> <name>
//   delkey  <id> <path>
//   enumkey <id> <index>
//   enumvalue <id> <index>
//   close   <id>
//   setat   <root> <type> <hex data> <path> <name>     (one call by path)
//   delvalueat <root> <path> <name>
//   delkeyat <root> <path> <name>
//   isempty <id>                                        (RegQueryInfoKeyW)
//   enumvaluedata <id> <index>                          (RegEnumValueW with the data)
// A line "phase <name>" starts each part that is timed on its own.
#include <string>

#include "assoc/ForwardingStore.h"

namespace brellin {

class RecordingStore final : public ForwardingStore {
public:
    using ForwardingStore::ForwardingStore;

    void StartPhase(const std::string& name);
    void StopRecording() { m_recording = false; }
    const std::string& Trace() const { return m_trace; }
    int CallsRecorded() const { return m_calls; }

    long OpenKey(RegRoot root, const std::wstring& subKey, RegAccess access, RegKey* key) override;
    long CreateKey(RegRoot root, const std::wstring& subKey, RegKey* key) override;
    long CreateKeyEx(RegRoot root, const std::wstring& subKey, RegKey* key, bool* isNew) override;
    long SetValue(RegKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t size) override;
    long QueryValue(RegKey key, const std::wstring& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override;
    long DeleteValue(RegKey key, const std::wstring& name) override;
    long DeleteKey(RegKey key, const std::wstring& subKey) override;
    long EnumKey(RegKey key, std::uint32_t index, std::wstring* name) override;
    long EnumValue(RegKey key, std::uint32_t index, std::wstring* name) override;
    void CloseKey(RegKey key) override;
    long SetValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name, std::uint32_t type,
                    const std::uint8_t* data, std::uint32_t size) override;
    long DeleteValueAt(RegRoot root, const std::wstring& subKey, const std::wstring& name) override;
    long DeleteKeyAt(RegRoot root, const std::wstring& subKey, const std::wstring& name) override;
    bool IsKeyEmpty(RegKey key) override;
    long EnumValueData(RegKey key, std::uint32_t index, std::wstring* name, std::uint32_t* type,
                       std::vector<std::uint8_t>* bytes) override;

private:
    void Line(const std::string& line);

    bool m_recording = false;
    int m_calls = 0;
    std::string m_trace;
};

} // namespace brellin
