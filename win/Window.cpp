#include "win/Window.h"

#include <commctrl.h>

#include <utility>

namespace win {
namespace {
constexpr UINT_PTR kSubclassId = 0xB7E1;
// The object of a window is kept in a window property: comctl32 exports
// GetWindowSubclass by ordinal only, and mingw-w64 does not import it.
constexpr wchar_t kObjectProperty[] = L"brellin.Window";
thread_local Window* t_creating = nullptr;
HINSTANCE g_resourceModule = nullptr;
} // namespace

Window::~Window()
{
    Detach();
}

bool Window::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, const RECT& rc,
                      HWND parent, UINT_PTR idOrMenu, void* createParam)
{
    if (m_hwnd)
        return false;
    return AttachToCreated([&] {
        return CreateWindowExW(exStyle, className, title, style, rc.left, rc.top, rc.right - rc.left,
                               rc.bottom - rc.top, parent, reinterpret_cast<HMENU>(idOrMenu),
                               GetModuleHandleW(nullptr), createParam);
    }) != nullptr;
}

HWND Window::AttachToCreated(const std::function<HWND()>& create)
{
    // The hook attaches this object at HCBT_CREATEWND, before WM_NCCREATE.
    HHOOK hook = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
    Window* outer = std::exchange(t_creating, this);
    HWND h = create();
    if (t_creating == this)
        t_creating = outer;
    if (hook)
        UnhookWindowsHookEx(hook);
    if (!h) {
        Detach();
        return nullptr;
    }
    if (!m_hwnd && IsWindow(h))
        Window::Attach(h);
    return h;
}

LRESULT CALLBACK Window::CbtHook(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND && t_creating) {
        Window* w = t_creating;
        t_creating = nullptr;
        w->Window::Attach(reinterpret_cast<HWND>(wp));
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

bool Window::Attach(HWND hwnd)
{
    if (m_hwnd || !hwnd)
        return false;
    if (GetPropW(hwnd, kObjectProperty) || !SetPropW(hwnd, kObjectProperty, this))
        return false;
    if (!SetWindowSubclass(hwnd, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
        RemovePropW(hwnd, kObjectProperty);
        return false;
    }
    m_hwnd = hwnd;
    return true;
}

void Window::Detach()
{
    if (m_hwnd) {
        RemoveWindowSubclass(m_hwnd, SubclassProc, kSubclassId);
        RemovePropW(m_hwnd, kObjectProperty);
        m_hwnd = nullptr;
    }
}

bool Window::DestroyWindow()
{
    return m_hwnd && ::DestroyWindow(m_hwnd);
}

Window* Window::FromHandle(HWND hwnd)
{
    return hwnd ? static_cast<Window*>(GetPropW(hwnd, kObjectProperty)) : nullptr;
}

bool Window::PreTranslateMessage(MSG&)
{
    return false;
}

LRESULT Window::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    return DefProc(msg, wp, lp);
}

bool Window::OnReflectedMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

LRESULT Window::Default()
{
    return m_current ? DefProc(m_current->msg, m_current->wp, m_current->lp) : 0;
}

LRESULT Window::DefProc(UINT msg, WPARAM wp, LPARAM lp)
{
    return m_hwnd ? DefSubclassProc(m_hwnd, msg, wp, lp) : 0;
}

bool Window::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    HWND child = nullptr;
    switch (msg) {
    case WM_NOTIFY:
        child = reinterpret_cast<const NMHDR*>(lp)->hwndFrom;
        break;
    case WM_DRAWITEM:
        child = wp ? reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->hwndItem : nullptr;
        break;
    case WM_MEASUREITEM:
        child = wp ? GetDlgItem(m_hwnd, static_cast<int>(reinterpret_cast<const MEASUREITEMSTRUCT*>(lp)->CtlID))
                   : nullptr;
        break;
    case WM_COMMAND:
    case WM_VSCROLL:
    case WM_HSCROLL:
        child = reinterpret_cast<HWND>(lp);
        break;
    default:
        return false;
    }
    Window* target = child && child != m_hwnd ? FromHandle(child) : nullptr;
    return target && target->OnReflectedMessage(msg, wp, lp, result);
}

LRESULT Window::Dispatch(UINT msg, WPARAM wp, LPARAM lp)
{
    const CurrentMessage current{msg, wp, lp};
    const CurrentMessage* outer = std::exchange(m_current, &current);
    LRESULT result = 0;
    try {
        if (!Reflect(msg, wp, lp, result))
            result = WindowProc(msg, wp, lp);
    } catch (...) {
        result = DefProc(msg, wp, lp);
    }
    m_current = outer;
    return result;
}

LRESULT CALLBACK Window::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    auto* self = reinterpret_cast<Window*>(ref);
    if (msg != WM_NCDESTROY)
        return self->Dispatch(msg, wp, lp);
    const LRESULT result = self->Dispatch(msg, wp, lp);
    RemoveWindowSubclass(hwnd, SubclassProc, kSubclassId);
    RemovePropW(hwnd, kObjectProperty);
    self->m_hwnd = nullptr;
    self->OnFinalMessage();
    return result;
}

bool PreTranslateThroughParents(MSG& msg)
{
    for (HWND h = msg.hwnd; h; h = GetParent(h)) {
        if (Window* w = Window::FromHandle(h); w && w->PreTranslateMessage(msg))
            return true;
    }
    return false;
}

HINSTANCE ResourceModule()
{
    return g_resourceModule ? g_resourceModule : GetModuleHandleW(nullptr);
}

void SetResourceModule(HINSTANCE module)
{
    g_resourceModule = module;
}

} // namespace win
