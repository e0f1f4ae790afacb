#pragma once
// One way to wrap a window. Usage:
//   class MyCtrl : public win::Window {
//       LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
//           switch (msg) { case WM_PAINT: OnPaint(); return 0; }
//           return Default();                 // the previous/default procedure
//       }
//   };
//   ctrl.Attach(GetDlgItem(dlg, 1151));        // an existing window
//   ctrl.CreateEx(0, L"SuperComboBox", ...);    // a new one: attached before WM_NCCREATE
//
// A class registered with Window::Procedure (RegisterOwnClass) attaches the
// object that CreateEx passes in lpCreateParams at WM_NCCREATE; Attach on a
// window of such a class needs no subclassing. Windows of other classes (the
// system's controls, dialogs) are subclassed. The object is found through the
// window's GWLP_USERDATA, which belongs to this layer for every window it
// attaches: a read in the process, no wineserver round trip per message.
// (comctl32's SetWindowSubclass would cost two per message under Wine, where
// it keeps its chain in a window property: the page's test with a thousand
// rows took minutes instead of seconds.)
//
// Ownership: the object owns nothing but its attachment; whoever owns the object
// destroys the window (DestroyWindow) or lets the parent do it. The attachment
// ends at WM_NCDESTROY, after which hwnd() is null. No exception leaves a
// window procedure: one thrown by a handler ends in the default processing.
//
// Notifications that a child sends to its parent (WM_NOTIFY, WM_COMMAND from a
// control, WM_DRAWITEM, WM_MEASUREITEM, WM_VSCROLL/WM_HSCROLL from a scroll bar)
// are first offered to the child's own object through OnReflectedMessage, so that
// a control handles its own drawing and notifications.
#include <windows.h>

#include <functional>
#include <memory>

namespace win {

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return m_hwnd; }
    explicit operator bool() const { return m_hwnd != nullptr; }

    // Creates a window of any class; this object receives every message from
    // WM_NCCREATE on. Returns false when the window was not created.
    bool CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, const RECT& rc,
                  HWND parent, UINT_PTR idOrMenu);
    // Runs create() with this object armed to attach to the first window that
    // it creates, before that window's first message: for windows of classes
    // that are not ours (a dialog, the system's controls). Returns what create returned.
    HWND AttachToCreated(const std::function<HWND()>& create);

    // The window procedure of our own classes.
    static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
    // Registers a class of this module with Procedure once; false when it fails.
    static bool RegisterOwnClass(const wchar_t* className, UINT style, HBRUSH background);
    // Subclasses an existing window. False when already attached or hwnd is null.
    // Controls that prepare themselves on attaching (fonts, header) override it;
    // DDX_Control calls the override. Windows made by CreateEx are attached with
    // the base version, before their first message.
    virtual bool Attach(HWND hwnd);
    // Ends the subclassing without destroying the window.
    void Detach();
    // DestroyWindow; virtual so that a class can free what it keeps for the window.
    virtual bool DestroyWindow();

    // The object attached to hwnd, or null.
    static Window* FromHandle(HWND hwnd);

    // Offered every queued message whose target is this window or a child of it,
    // before the dialog sees it. True consumes the message.
    virtual bool PreTranslateMessage(MSG& msg);

    // Sends the message through the same dispatch as one from the system.
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return SendMessageW(m_hwnd, msg, wp, lp); }
    BOOL Post(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return PostMessageW(m_hwnd, msg, wp, lp); }

protected:
    // The single dispatch point. The default passes everything on.
    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
    // A notification sent by this window to its parent, handed back to it. Return
    // true with result set to answer it; false lets the parent handle it as well.
    virtual bool OnReflectedMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // The default processing of the message being handled now.
    LRESULT Default();
    // The default processing of any message (the procedure this one replaced).
    LRESULT DefProc(UINT msg, WPARAM wp, LPARAM lp);
    // Called after the last message (WM_NCDESTROY) once hwnd() is null.
    virtual void OnFinalMessage() {}

private:
    static LRESULT CALLBACK CbtHook(int code, WPARAM wp, LPARAM lp);
    static void OnLastMessage(HWND hwnd);
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    struct CurrentMessage {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    HWND m_hwnd = nullptr;
    WNDPROC m_previous = nullptr; // the procedure ours replaced
    const CurrentMessage* m_current = nullptr;
};

// Frees a window object once no window procedure runs on this thread any
// more, so that none of its handlers can still be on the stack: for objects
// whose end is decided inside a message (one of their own, or one that a
// nested message loop of theirs dispatched). Its window should be destroyed
// already. Freed at once when no window procedure is running.
void DeleteWhenIdle(std::unique_ptr<Window> window);

// Runs the pre-translation of msg through the Window objects from its target
// window up its parent chain (a pop-up's parent is its owner), so the dialog
// sees keys of its pop-ups too. True when one of them consumed it.
bool PreTranslateThroughParents(MSG& msg);

// The module whose resources (dialogs, strings) are loaded: the program's own.
HINSTANCE ResourceModule();

} // namespace win
