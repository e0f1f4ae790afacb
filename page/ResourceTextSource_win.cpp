#include "page/ResourceTextSource_win.h"

namespace brellin {

std::wstring ResourceTextSource::Load(unsigned id) const
{
    // With no buffer size LoadStringW hands out a pointer into the resource
    // itself, so no text is ever cut to fit a buffer.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(m_module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return {};
    return std::wstring(text, static_cast<size_t>(length));
}

} // namespace brellin
