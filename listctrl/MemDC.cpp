#include "listctrl/MemDC.h"

CMemDC::CMemDC(HDC target) : m_target(target)
{
    GetClipBox(target, &m_area);
    const int width = m_area.right - m_area.left;
    const int height = m_area.bottom - m_area.top;
    if (width <= 0 || height <= 0)
        return;
    m_memory = CreateCompatibleDC(target);
    m_bitmap = CreateCompatibleBitmap(target, width, height);
    if (!m_memory || !m_bitmap) {
        Free();
        return;
    }
    m_oldBitmap = SelectObject(m_memory, m_bitmap);
    SetWindowOrgEx(m_memory, m_area.left, m_area.top, nullptr);
}

CMemDC::~CMemDC()
{
    if (m_memory && m_bitmap) {
        BitBlt(m_target, m_area.left, m_area.top, m_area.right - m_area.left, m_area.bottom - m_area.top, m_memory,
               m_area.left, m_area.top, SRCCOPY);
        SelectObject(m_memory, m_oldBitmap);
    }
    Free();
}

void CMemDC::Free()
{
    if (m_memory)
        DeleteDC(m_memory);
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_memory = nullptr;
    m_bitmap = nullptr;
}
