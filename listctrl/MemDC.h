#pragma once
// Off-screen drawing over a target DC, for flicker-free painting:
//   CMemDC mem(paintDc);        // same coordinates as paintDc, its clip box only
//   FillRect(mem.get(), ...);   // draw
//   // leaving the scope copies the clip box back in one BitBlt
#include <windows.h>

#include "win/Handles.h"

class CMemDC {
public:
    explicit CMemDC(HDC target);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // The memory DC, or the target itself when no memory DC could be made.
    HDC get() const { return m_memory ? m_memory.get() : m_target; }
    const RECT& Area() const { return m_area; }

private:
    HDC m_target;
    RECT m_area{};
    // In this order: the bitmap is deselected before it goes, and goes before its DC.
    win::UniqueMemDC m_memory;
    win::UniqueBitmap m_bitmap;
    win::SelectObjectScope m_selected{nullptr, nullptr};
};
