#include "win/ResourceTexts.h"

namespace win {

std::wstring ResourceTextSource::Load(unsigned id) const
{
    HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(id / 16 + 1), RT_STRING);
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
