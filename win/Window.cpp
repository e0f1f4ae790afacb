#include "win/Window.h"

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace win {
namespace {
// Attached windows by handle, kept in the process: a window property or
// comctl32's subclass list costs a wineserver round trip per message under Wine.
// A window whose object let go while another procedure was installed above
// ours keeps its entry without object, and our procedure passes messages on.
struct Attachment {
    Window* window;
    WNDPROC previous;
};
std::mutex g_attachedMutex;
std::unordered_map<HWND, Attachment> g_attached;

Attachment Lookup(HWND hwnd)
{
    const std::lock_guard lock(g_attachedMutex);
    const auto it = g_attached.find(hwnd);
    return it == g_attached.end() ? Attachment{nullptr, nullptr} : it->second;
}

thread_local Window* t_creating = nullptr;
// Window procedures of ours running on this thread, and the objects waiting
// for that count to come back to 0.
thread_local int t_procedureDepth = 0;
thread_local std::vector<std::unique_ptr<Window>> t_idleDeletions;

void DeleteIdleWindows()
{
    while (!t_idleDeletions.empty()) {
        // Their destructors may run window procedures and retire more.
        std::vector<std::unique_ptr<Window>> now = std::move(t_idleDeletions);
        t_idleDeletions.clear();
        ++t_procedureDepth;
        now.clear();
        --t_procedureDepth;
    }
}
thread_local HHOOK t_creationHook = nullptr;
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
    // The hook attaches this object at HCBT_CREATEWND, before WM_NCCREATE, and
    // goes at once: the windows created after (a dialog's controls) need not
    // pass through it, which costs a wineserver call each under Wine.
    HHOOK hook = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
    HHOOK outerHook = std::exchange(t_creationHook, hook);
    Window* outer = std::exchange(t_creating, this);
    HWND h = create();
    if (t_creating == this)
        t_creating = outer;
    if (t_creationHook)
        UnhookWindowsHookEx(t_creationHook);
    t_creationHook = outerHook;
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
    const LRESULT next = CallNextHookEx(nullptr, code, wp, lp);
    if (code == HCBT_CREATEWND && t_creating) {
        Window* w = t_creating;
        t_creating = nullptr;
        w->Window::Attach(reinterpret_cast<HWND>(wp));
        if (t_creationHook)
            UnhookWindowsHookEx(std::exchange(t_creationHook, nullptr));
    }
    return next;
}

bool Window::Attach(HWND hwnd)
{
    if (m_hwnd || !hwnd)
        return false;
    const std::lock_guard lock(g_attachedMutex);
    const auto [it, added] = g_attached.try_emplace(hwnd, Attachment{this, nullptr});
    if (!added) {
        if (it->second.window)
            return false;
        it->second.window = this; // our procedure is still in the window's chain
    } else {
        SetLastError(0);
        const LONG_PTR previous =
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::StaticProc));
        if (!previous && GetLastError() != 0) {
            g_attached.erase(it);
            return false;
        }
        it->second.previous = reinterpret_cast<WNDPROC>(previous);
    }
    m_previous = it->second.previous;
    m_hwnd = hwnd;
    return true;
}

void Window::Detach()
{
    if (!m_hwnd)
        return;
    const std::lock_guard lock(g_attachedMutex);
    const bool onTop =
        GetWindowLongPtrW(m_hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Window::StaticProc);
    if (onTop) {
        SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        g_attached.erase(m_hwnd);
    } else if (const auto it = g_attached.find(m_hwnd); it != g_attached.end()) {
        it->second.window = nullptr;
    }
    m_hwnd = nullptr;
}

bool Window::DestroyWindow()
{
    return m_hwnd && ::DestroyWindow(m_hwnd);
}

Window* Window::FromHandle(HWND hwnd)
{
    return hwnd ? Lookup(hwnd).window : nullptr;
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
    return m_hwnd && m_previous ? CallWindowProcW(m_previous, m_hwnd, msg, wp, lp) : 0;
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

LRESULT CALLBACK Window::StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    const Attachment attached = Lookup(hwnd);
    Window* self = attached.window;
    LRESULT result = 0;
    ++t_procedureDepth;
    if (self)
        result = self->Dispatch(msg, wp, lp);
    else if (attached.previous)
        result = CallWindowProcW(attached.previous, hwnd, msg, wp, lp);
    else
        result = DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        if (self) {
            self->Detach();
            self->OnFinalMessage();
        }
        const std::lock_guard lock(g_attachedMutex);
        g_attached.erase(hwnd);
    }
    if (--t_procedureDepth == 0 && !t_idleDeletions.empty())
        DeleteIdleWindows();
    return result;
}

void DeleteWhenIdle(std::unique_ptr<Window> window)
{
    if (!window)
        return;
    if (t_procedureDepth > 0) {
        t_idleDeletions.push_back(std::move(window));
        return;
    }
    window.reset();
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
