#include "listctrl/MemDC.h"

CMemDC::CMemDC(HDC target) : m_target(target)
{
    GetClipBox(target, &m_area);
    const int width = m_area.right - m_area.left;
    const int height = m_area.bottom - m_area.top;
    if (width <= 0 || height <= 0)
        return;
    m_memory.reset(CreateCompatibleDC(target));
    m_bitmap.reset(CreateCompatibleBitmap(target, width, height));
    if (!m_memory || !m_bitmap) {
        m_memory.reset();
        m_bitmap.reset();
        return;
    }
    m_selected = win::SelectObjectScope(m_memory.get(), m_bitmap.get());
    SetWindowOrgEx(m_memory.get(), m_area.left, m_area.top, nullptr);
    win::detail::NoteDC(m_memory.get(), true);
}

CMemDC::~CMemDC()
{
    if (m_memory) {
        win::detail::NoteDC(m_memory.get(), false);
        BitBlt(m_target, m_area.left, m_area.top, m_area.right - m_area.left, m_area.bottom - m_area.top,
               m_memory.get(), m_area.left, m_area.top, SRCCOPY);
    }
}
