#include "win/ModuleTextSource.h"

namespace win {

// Blocks of 16 counted strings, block n + 1 holding ids 16n to 16n + 15.
std::wstring ModuleTextSource::Load(unsigned id) const
{
    HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(id / 16 + 1), MAKEINTRESOURCEW(6)); // RT_STRING
    if (!found)
        return {};
    const auto* data = static_cast<const WCHAR*>(LockResource(LoadResource(m_module, found)));
    const DWORD units = SizeofResource(m_module, found) / sizeof(WCHAR);
    if (!data)
        return {};
    DWORD at = 0;
    for (unsigned i = 0; i < id % 16 && at < units; ++i)
        at += 1 + data[at];
    if (at >= units || at + 1 + data[at] > units)
        return {};
    return std::wstring(data + at + 1, data[at]);
}

} // namespace win
