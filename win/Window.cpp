#include "win/Window.h"

#include <cwchar>
#include <exception>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace win {
namespace {

// What a window attached to an object keeps in its GWLP_USERDATA. A window
// whose object let go while another procedure was installed above ours keeps
// its link without object, and our procedure passes its messages on.
struct WindowLink {
    Window* window;
    WNDPROC previous;  // DefWindowProcW for our own classes
    bool subclassed;   // our procedure was installed over another
};
WindowLink* LinkOf(HWND hwnd)
{
    return reinterpret_cast<WindowLink*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void SetLink(HWND hwnd, WindowLink* link)
{
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(link));
}

const LONG_PTR kProcedure = reinterpret_cast<LONG_PTR>(&Window::Procedure);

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
} // namespace

Window::~Window()
{
    Detach();
}

bool Window::RegisterOwnClass(const wchar_t* className, UINT style, HBRUSH background)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    if (GetClassInfoW(instance, className, &wc))
        return true; // ours, or another of the same name: then its windows are subclassed
    wc.style = style;
    wc.lpfnWndProc = &Procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return ::RegisterClassW(&wc) != 0;
}

bool Window::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, const RECT& rc,
                      HWND parent, UINT_PTR idOrMenu)
{
    if (m_hwnd)
        return false;
    const auto create = [&](void* param) {
        return CreateWindowExW(exStyle, className, title, style, rc.left, rc.top, rc.right - rc.left,
                               rc.bottom - rc.top, parent, reinterpret_cast<HMENU>(idOrMenu),
                               GetModuleHandleW(nullptr), param);
    };
    WNDCLASSW wc{};
    if (GetClassInfoW(GetModuleHandleW(nullptr), className, &wc) && wc.lpfnWndProc == &Procedure) {
        // Attached by our procedure at WM_NCCREATE.
        if (create(this))
            return true;
        m_hwnd = nullptr;
        return false;
    }
    return AttachToCreated([&] { return create(nullptr); }) != nullptr;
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
    if (WindowLink* link = LinkOf(hwnd)) {
        if (link->window)
            return false;
        link->window = this; // our procedure is still in the window's chain
        m_previous = link->previous;
        m_hwnd = hwnd;
        return true;
    }
    auto link = std::make_unique<WindowLink>(WindowLink{this, DefWindowProcW, false});
    SetLink(hwnd, link.get());
    // A window of our own class has our procedure at the bottom of its chain.
    if (static_cast<LONG_PTR>(GetClassLongPtrW(hwnd, GCLP_WNDPROC)) != kProcedure) {
        SetLastError(0);
        const LONG_PTR previous = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, kProcedure);
        if (!previous && GetLastError() != 0) {
            SetLink(hwnd, nullptr);
            return false;
        }
        link->previous = reinterpret_cast<WNDPROC>(previous);
        link->subclassed = true;
    }
    m_previous = link->previous;
    m_hwnd = hwnd;
    link.release(); // the window's now, freed at its last message or on detaching
    return true;
}

void Window::Detach()
{
    if (!m_hwnd)
        return;
    WindowLink* link = LinkOf(m_hwnd);
    if (link && link->window == this) {
        if (!link->subclassed || GetWindowLongPtrW(m_hwnd, GWLP_WNDPROC) == kProcedure) {
            const std::unique_ptr<WindowLink> taken(link); // the window's until now
            if (link->subclassed)
                SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(link->previous));
            SetLink(m_hwnd, nullptr);
        } else {
            link->window = nullptr; // another procedure is above ours: ours stays and passes on
        }
    }
    m_hwnd = nullptr;
}

bool Window::DestroyWindow()
{
    return m_hwnd && ::DestroyWindow(m_hwnd);
}

Window* Window::FromHandle(HWND hwnd)
{
    // Only a window of this process holds one of our links.
    DWORD process = 0;
    if (!hwnd || !GetWindowThreadProcessId(hwnd, &process) || process != GetCurrentProcessId())
        return nullptr;
    const WindowLink* link = LinkOf(hwnd);
    return link ? link->window : nullptr;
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

namespace {

void TraceEscapedException(UINT msg)
{
    std::wstring what;
    try {
        throw;
    } catch (const std::exception& e) {
        for (const char* c = e.what(); *c; ++c)
            what += static_cast<unsigned char>(*c);  // ASCII is all our exceptions say
    } catch (...) {
        what = L"unknown exception";
    }
    wchar_t head[64];
    swprintf(head, std::size(head), L"brellin: message 0x%04X: ", msg);
    OutputDebugStringW((head + what + L"\n").c_str());
}

} // namespace

LRESULT Window::Dispatch(UINT msg, WPARAM wp, LPARAM lp)
{
    const CurrentMessage current{msg, wp, lp};
    const CurrentMessage* outer = std::exchange(m_current, &current);
    LRESULT result = 0;
    try {
        if (!Reflect(msg, wp, lp, result))
            result = WindowProc(msg, wp, lp);
    } catch (...) {
        // An exception must not cross the system's window procedure; the
        // message falls back to the default handling, and a debugger hears why.
        TraceEscapedException(msg);
        result = DefProc(msg, wp, lp);
    }
    m_current = outer;
    return result;
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    WindowLink* link = LinkOf(hwnd);
    if (!link && msg == WM_NCCREATE) {
        // Our own class made by CreateEx: the object comes with the creation.
        if (auto* self = static_cast<Window*>(reinterpret_cast<const CREATESTRUCTW*>(lp)->lpCreateParams);
            self && self->Window::Attach(hwnd))
            link = LinkOf(hwnd);
    }
    Window* self = link ? link->window : nullptr;
    LRESULT result = 0;
    ++t_procedureDepth;
    if (self)
        result = self->Dispatch(msg, wp, lp);
    else if (link)
        result = CallWindowProcW(link->previous, hwnd, msg, wp, lp);
    else
        result = DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY)
        OnLastMessage(hwnd);
    if (--t_procedureDepth == 0 && !t_idleDeletions.empty())
        DeleteIdleWindows();
    return result;
}

void Window::OnLastMessage(HWND hwnd)
{
    const std::unique_ptr<WindowLink> link(LinkOf(hwnd));
    if (!link)
        return;
    SetLink(hwnd, nullptr);
    if (Window* self = link->window) {
        self->m_hwnd = nullptr;
        self->OnFinalMessage();
    }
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
    return GetModuleHandleW(nullptr);
}

} // namespace win
