/*
 * Runs one in-cell edit from creation to its end. On creation it takes the owner's font, the
 * initial text and the focus; after that Enter, Escape or the loss of focus leads to Report, which
 * sends the owner one message and ignores later ones. Painting is left to the edit control, with a
 * background laid under it and a thin frame over it.
 */
#include "listctrl/XEdit.h"

#include "listctrl/ListMessages.h"
#include "win/Handles.h"

int CXEdit::s_live = 0;

CXEdit::CXEdit(HWND owner, std::wstring text) : m_owner(owner), m_initialText(std::move(text))
{
    ++s_live;
}

CXEdit::~CXEdit()
{
    --s_live;
}

void CXEdit::Report(UINT msg)
{
    if (m_messageSent)
        return;
    // Set before sending: if the owner's handler takes the focus away, the resulting WM_KILLFOCUS
    // comes back here and must not report a second time.
    m_messageSent = true;
    if (m_owner && IsWindow(m_owner))
        SendMessageW(m_owner, msg, 0, 0);
}

bool CXEdit::PreTranslateMessage(MSG& msg)
{
    if (msg.message == WM_KEYDOWN) {
        if (msg.wParam == VK_RETURN) {
            Report(WM_XEDIT_KILL_FOCUS);
            return true;
        }
        if (msg.wParam == VK_ESCAPE) {
            Report(WM_XEDIT_VK_ESCAPE);
            return true;
        }
    }
    return Window::PreTranslateMessage(msg);
}

LRESULT CXEdit::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    // The counter is written again after the handler returns, so the object has to live until
    // then, even when the handler's report ends the edit.
    ++m_depth;
    const LRESULT result = HandleMessage(msg, wp, lp);
    --m_depth;
    return result;
}

LRESULT CXEdit::HandleMessage(UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_CREATE:
        return OnCreate();
    case WM_CHAR:
        return OnChar(wp);
    case WM_KILLFOCUS: {
        const LRESULT result = Default();
        // The owner usually destroys this window (and frees this object)
        // while handling the report, so nothing may follow it.
        Report(WM_XEDIT_KILL_FOCUS);
        return result;
    }
    case WM_DESTROY:
        if (GetCapture() == hwnd())
            ReleaseCapture();
        return Default();
    case WM_PAINT:
        OnPaint();
        return 0;
    }
    return Default();
}

LRESULT CXEdit::OnCreate()
{
    if (Default() == -1)
        return -1;
    // Without an owner the parent takes that part. If that is no window either, the owner becomes
    // null, and OnChar leaves Enter and Escape to the edit control.
    if (!m_owner)
        m_owner = GetParent(hwnd());
    if (m_owner && IsWindow(m_owner))
        Send(WM_SETFONT, SendMessageW(m_owner, WM_GETFONT, 0, 0), TRUE);
    else
        m_owner = nullptr;
    SetWindowTextW(hwnd(), m_initialText.c_str());
    // Selects the whole text, so the first character typed replaces it.
    Send(EM_SETSEL, 0, -1);
    Send(EM_SCROLLCARET);
    // The focus only, not the mouse capture: the click that ends the edit
    // must reach what it was aimed at, and taking the focus from the box
    // commits it on the way.
    SetFocus(hwnd());
    return 0;
}

LRESULT CXEdit::OnChar(WPARAM ch)
{
    // Swallowed after the report, because a single-line edit control answers these characters with
    // a beep.
    if (m_owner && ch == VK_ESCAPE) {
        Report(WM_XEDIT_VK_ESCAPE);
        return 0;
    }
    if (m_owner && ch == VK_RETURN) {
        Report(WM_XEDIT_KILL_FOCUS);
        return 0;
    }
    return Default();
}

void CXEdit::OnPaint()
{
    RECT client;
    GetClientRect(hwnd(), &client);
    {
        win::WindowDC dc(hwnd());
        RECT face = client;
        // Two pixels wider than the client area, to reach as far as the right side of the frame
        // drawn below.
        face.right += 2;
        FillRect(dc.get(), &face, GetSysColorBrush(COLOR_WINDOW));
    }
    Default();
    win::WindowDC dc(hwnd());
    win::UniquePen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_INACTIVECAPTION)));
    win::SelectObjectScope keepPen(dc.get(), pen.get());
    win::SelectObjectScope keepBrush(dc.get(), GetStockObject(NULL_BRUSH));
    // Rectangle excludes its right and bottom coordinates: for a client area of 100 by 20 the
    // lines run at x = -1 and 101 and at y = -1 and 18.
    Rectangle(dc.get(), client.left - 1, client.top - 1, client.right + 2, client.bottom - 1);
}
