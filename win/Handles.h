#pragma once
// Owners for Win32 handles. Usage:
//   win::UniqueHKey key;  RegOpenKeyExW(root, path, 0, KEY_READ, key.put());
//   win::UniqueGdiObject pen(CreatePen(PS_SOLID, 1, rgb));
//   win::SelectObjectScope keep(dc, pen.get());   // re-selects the old object
//   win::WindowDC dc(hwnd);                        // ReleaseDC with its window
// Copy is deleted, move is allowed; get/put/reset/release as usual.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace win {

// kInvalidBits is the value that means "no handle": 0 for most kinds, -1 for files.
template <typename Handle, auto Close, std::intptr_t kInvalidBits = 0>
class UniqueHandle {
    static Handle Invalid() { return reinterpret_cast<Handle>(kInvalidBits); }

public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle h) : m_h(h) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& o) noexcept : m_h(o.release()) {}
    UniqueHandle& operator=(UniqueHandle&& o) noexcept
    {
        if (this != &o)
            reset(o.release());
        return *this;
    }

    Handle get() const { return m_h; }
    explicit operator bool() const { return m_h != Invalid(); }
    // For out-parameters: frees what is held and hands out the slot.
    Handle* put()
    {
        reset();
        return &m_h;
    }
    Handle release() { return std::exchange(m_h, Invalid()); }
    void reset(Handle h = Invalid())
    {
        if (m_h != Invalid())
            Close(m_h);
        m_h = h;
    }

private:
    Handle m_h = Invalid();
};

// Windows refuses to delete a GDI object still selected in a DC, and the
// object stays (Wine deletes it once it is deselected, so nothing shows
// there). Tests install a check that sees each GDI object before its owner
// deletes it, and the DCs of the owners below that are alive then.
struct GdiDeleteCheck {
    void (*beforeDelete)(HGDIOBJ object, const std::vector<HDC>& liveDCs) = nullptr;
    std::vector<HDC> liveDCs;
};
inline thread_local GdiDeleteCheck* t_gdiDeleteCheck = nullptr;

namespace detail {
inline void NoteDC(HDC dc, bool alive)
{
    if (!t_gdiDeleteCheck || !dc)
        return;
    std::vector<HDC>& dcs = t_gdiDeleteCheck->liveDCs;
    if (alive)
        dcs.push_back(dc);
    else if (const auto it = std::find(dcs.rbegin(), dcs.rend(), dc); it != dcs.rend())
        dcs.erase(std::next(it).base());
}
inline void CloseHKey(HKEY h) { RegCloseKey(h); }
inline void CloseKernel(HANDLE h) { CloseHandle(h); }
inline void DeleteGdi(HGDIOBJ h)
{
    if (t_gdiDeleteCheck && t_gdiDeleteCheck->beforeDelete)
        t_gdiDeleteCheck->beforeDelete(h, t_gdiDeleteCheck->liveDCs);
    DeleteObject(h);
}
inline void DeleteMemDC(HDC h) { DeleteDC(h); }
inline void ReleaseLibrary(HMODULE h) { FreeLibrary(h); }
inline void DestroyIconHandle(HICON h) { DestroyIcon(h); }
inline void DestroyWindowHandle(HWND h) { DestroyWindow(h); }
} // namespace detail

using UniqueHKey = UniqueHandle<HKEY, detail::CloseHKey>;
using UniqueKernelHandle = UniqueHandle<HANDLE, detail::CloseKernel>;
using UniqueFile = UniqueHandle<HANDLE, detail::CloseKernel, -1>;
using UniqueGdiObject = UniqueHandle<HGDIOBJ, detail::DeleteGdi>;
using UniqueFont = UniqueHandle<HFONT, detail::DeleteGdi>;
using UniqueBitmap = UniqueHandle<HBITMAP, detail::DeleteGdi>;
using UniqueBrush = UniqueHandle<HBRUSH, detail::DeleteGdi>;
using UniquePen = UniqueHandle<HPEN, detail::DeleteGdi>;
using UniqueMemDC = UniqueHandle<HDC, detail::DeleteMemDC>;
using UniqueModule = UniqueHandle<HMODULE, detail::ReleaseLibrary>;
using UniqueIcon = UniqueHandle<HICON, detail::DestroyIconHandle>;
using UniqueWindow = UniqueHandle<HWND, detail::DestroyWindowHandle>;

// GetDC/ReleaseDC: the DC remembers its window.
class WindowDC {
public:
    explicit WindowDC(HWND hwnd) : m_hwnd(hwnd), m_dc(GetDC(hwnd)) { detail::NoteDC(m_dc, true); }
    ~WindowDC()
    {
        detail::NoteDC(m_dc, false);
        if (m_dc)
            ReleaseDC(m_hwnd, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

// GetWindowDC/ReleaseDC: the whole window, frame included.
class WholeWindowDC {
public:
    explicit WholeWindowDC(HWND hwnd) : m_hwnd(hwnd), m_dc(GetWindowDC(hwnd)) { detail::NoteDC(m_dc, true); }
    ~WholeWindowDC()
    {
        detail::NoteDC(m_dc, false);
        if (m_dc)
            ReleaseDC(m_hwnd, m_dc);
    }
    WholeWindowDC(const WholeWindowDC&) = delete;
    WholeWindowDC& operator=(const WholeWindowDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

// BeginPaint/EndPaint with its PAINTSTRUCT.
class PaintDC {
public:
    explicit PaintDC(HWND hwnd) : m_hwnd(hwnd)
    {
        m_dc = BeginPaint(hwnd, &m_ps);
        detail::NoteDC(m_dc, true);
    }
    ~PaintDC()
    {
        detail::NoteDC(m_dc, false);
        EndPaint(m_hwnd, &m_ps);
    }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC get() const { return m_dc; }
    const PAINTSTRUCT& ps() const { return m_ps; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps{};
    HDC m_dc = nullptr;
};

// SelectObject that puts the previous object back.
class SelectObjectScope {
public:
    SelectObjectScope(HDC dc, HGDIOBJ obj) : m_dc(dc), m_old(obj ? SelectObject(dc, obj) : nullptr) {}
    ~SelectObjectScope()
    {
        if (m_old)
            SelectObject(m_dc, m_old);
    }
    SelectObjectScope(const SelectObjectScope&) = delete;
    SelectObjectScope& operator=(const SelectObjectScope&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// SaveDC/RestoreDC.
class SavedDCState {
public:
    explicit SavedDCState(HDC dc) : m_dc(dc), m_state(SaveDC(dc)) {}
    ~SavedDCState()
    {
        if (m_state)
            RestoreDC(m_dc, m_state);
    }
    SavedDCState(const SavedDCState&) = delete;
    SavedDCState& operator=(const SavedDCState&) = delete;

private:
    HDC m_dc;
    int m_state;
};

// LockWindowUpdate for the life of the scope: one repaint after a batch of changes.
class WindowUpdateLock {
public:
    explicit WindowUpdateLock(HWND hwnd) { LockWindowUpdate(hwnd); }
    ~WindowUpdateLock() { LockWindowUpdate(nullptr); }
    WindowUpdateLock(const WindowUpdateLock&) = delete;
    WindowUpdateLock& operator=(const WindowUpdateLock&) = delete;
};

} // namespace win
