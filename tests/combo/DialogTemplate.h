/*
 * Builds a dialog template as a growing array of 16-bit words. The constructor writes the header
 * and font, each AddControl call appends one item and raises the item count in the header, and
 * get() exposes the buffer for the dialog creation call.
 */
#pragma once
// An in-memory dialog template with one control, as the resource compiler
// would lay it out, for creating the icon-set combo the way the page does.
#include <windows.h>

#include <string>
#include <vector>

namespace combotest {

class DialogTemplate {
public:
    DialogTemplate(const RECT& dlu, const wchar_t* fontFace, WORD pointSize)
    {
        Align();
        PushDword(WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_ABSALIGN);
        PushDword(0);
        // Kept as an index, not a pointer, because the vector may move its storage as it grows.
        m_countAt = m_words.size();
        Push(0);
        Push(static_cast<WORD>(dlu.left));
        Push(static_cast<WORD>(dlu.top));
        Push(static_cast<WORD>(dlu.right - dlu.left));
        Push(static_cast<WORD>(dlu.bottom - dlu.top));
        Push(0); // menu
        Push(0); // class
        Push(0); // title
        Push(pointSize);
        PushString(fontFace);
    }

    void AddControl(const wchar_t* className, DWORD style, const RECT& dlu, WORD id)
    {
        // Each item must start on a DWORD boundary, and the strings before it can leave an odd
        // number of words.
        Align();
        PushDword(style);
        PushDword(0);
        Push(static_cast<WORD>(dlu.left));
        Push(static_cast<WORD>(dlu.top));
        Push(static_cast<WORD>(dlu.right - dlu.left));
        Push(static_cast<WORD>(dlu.bottom - dlu.top));
        Push(id);
        PushString(className);
        Push(0); // title
        Push(0); // creation data
        ++m_words[m_countAt];
    }

    // The pointer is valid until the next AddControl call or the end of this object.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void Push(WORD w) { m_words.push_back(w); }
    void PushDword(DWORD d)
    {
        Push(LOWORD(d));
        Push(HIWORD(d));
    }
    void PushString(const wchar_t* s)
    {
        for (; *s; ++s)
            Push(static_cast<WORD>(*s));
        Push(0);
    }
    void Align()
    {
        if (m_words.size() % 2)
            Push(0);
    }

    std::vector<WORD> m_words;
    size_t m_countAt = 0;
};

} // namespace combotest
