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

#include "base/UniqueResource.h"

namespace win {

template <typename Handle, auto Close, std::intptr_t kInvalidBits = 0>
using UniqueHandle = brellin::UniqueHandle<Handle, Close, kInvalidBits>;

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

namespace detail {
// A DC with the window it came from, given back by ReleaseDC.
struct WindowDCStorage {
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    bool Held() const { return dc != nullptr; }
    void GiveBack()
    {
        NoteDC(dc, false);
        ReleaseDC(hwnd, dc);
    }
};
// BeginPaint's DC and PAINTSTRUCT, given back by EndPaint.
struct PaintStorage {
    HWND hwnd = nullptr;
    PAINTSTRUCT ps{};
    bool Held() const { return hwnd != nullptr; }
    void GiveBack()
    {
        NoteDC(ps.hdc, false);
        EndPaint(hwnd, &ps);
    }
};
// The object a SelectObject replaced, selected again.
struct SelectionStorage {
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
    bool Held() const { return previous != nullptr; }
    void GiveBack() { SelectObject(dc, previous); }
};
// A SaveDC state, restored.
struct SavedStateStorage {
    HDC dc = nullptr;
    int state = 0;
    bool Held() const { return state != 0; }
    void GiveBack() { RestoreDC(dc, state); }
};
inline WindowDCStorage NotedDC(HWND hwnd, HDC dc)
{
    NoteDC(dc, true);
    return {hwnd, dc};
}
} // namespace detail

// GetDC/ReleaseDC: the DC remembers its window.
class WindowDC : public brellin::UniqueResource<detail::WindowDCStorage> {
public:
    explicit WindowDC(HWND hwnd) : UniqueResource(detail::NotedDC(hwnd, GetDC(hwnd))) {}
    HDC get() const { return storage().dc; }
};

// GetWindowDC/ReleaseDC: the whole window, frame included.
class WholeWindowDC : public brellin::UniqueResource<detail::WindowDCStorage> {
public:
    explicit WholeWindowDC(HWND hwnd) : UniqueResource(detail::NotedDC(hwnd, GetWindowDC(hwnd))) {}
    HDC get() const { return storage().dc; }
};

// BeginPaint/EndPaint with its PAINTSTRUCT.
class PaintDC : public brellin::UniqueResource<detail::PaintStorage> {
public:
    explicit PaintDC(HWND hwnd)
    {
        detail::PaintStorage paint{hwnd, {}};
        BeginPaint(hwnd, &paint.ps);
        detail::NoteDC(paint.ps.hdc, true);
        reset(paint);
    }
    HDC get() const { return storage().ps.hdc; }
    const PAINTSTRUCT& ps() const { return storage().ps; }
};

// SelectObject that puts the previous object back.
class SelectObjectScope : public brellin::UniqueResource<detail::SelectionStorage> {
public:
    SelectObjectScope(HDC dc, HGDIOBJ obj) : UniqueResource({dc, obj ? SelectObject(dc, obj) : nullptr}) {}
};

// SaveDC/RestoreDC.
class SavedDCState : public brellin::UniqueResource<detail::SavedStateStorage> {
public:
    explicit SavedDCState(HDC dc) : UniqueResource({dc, SaveDC(dc)}) {}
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
