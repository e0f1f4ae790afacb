// mingw-w64's import library has no GetWindowSubclass (comctl32 exports it by
// ordinal 411 only), which win/Window.cpp calls. Until the window layer
// resolves it itself, this test program supplies it.
#include <windows.h>

#include <commctrl.h>

extern "C" BOOL WINAPI GetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* ref)
{
    using Fn = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);
    static const Fn fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"comctl32.dll"), MAKEINTRESOURCEA(411))));
    return fn ? fn(hwnd, proc, id, ref) : FALSE;
}
