/*
 * Runs a template dialog modally on top of a modeless one: DoModal creates it, disables the parent
 * and pumps messages until EndDialog clears the running flag, then returns the stored result.
 * WindowProc feeds OnInitDialog and OnCommand and leaves the rest to the system's dialog
 * procedure. A focus hook shared by the thread's dialogs posts a private message, on which
 * SettleDefaultButton corrects the buttons' looks. UpdateData moves values between controls and
 * members through DoDataExchange.
 */
#include "win/Dialog.h"

namespace win {
namespace {

// Posted to a dialog whose focus is moving; handled once it has moved.
UINT SettleDefaultButtonMessage()
{
    static const UINT message = RegisterWindowMessageW(L"brellin.Dialog.SettleDefaultButton");
    return message;
}

// The focus hook of this thread, while any dialog of it runs modally.
thread_local HHOOK t_focusHook = nullptr;
thread_local int t_modalDialogs = 0;

// Nested dialogs share one hook: the count goes 0, 1, 2, 1, 0 with a single install and a single
// removal. If the install fails, the dialogs run without it.
class FocusHookScope {
public:
    explicit FocusHookScope(HOOKPROC hook)
    {
        if (t_modalDialogs++ == 0)
            t_focusHook = SetWindowsHookExW(WH_CBT, hook, nullptr, GetCurrentThreadId());
    }
    ~FocusHookScope()
    {
        if (--t_modalDialogs == 0 && t_focusHook) {
            UnhookWindowsHookEx(t_focusHook);
            t_focusHook = nullptr;
        }
    }
    FocusHookScope(const FocusHookScope&) = delete;
    FocusHookScope& operator=(const FocusHookScope&) = delete;
};

// The top-level window that a control lies in.
HWND TopLevelOf(HWND hwnd)
{
    // The style is tested before each step because GetParent of a popup gives its owner, which
    // would lead out of the dialog.
    while (hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
        hwnd = GetParent(hwnd);
    return hwnd;
}

} // namespace

HWND DataExchange::Item(int id) const
{
    return GetDlgItem(dialog.hwnd(), id);
}

void DDX_Control(DataExchange& dx, int id, Window& control)
{
    if (!control.hwnd())
        control.Attach(dx.Item(id));
}

void DDX_Check(DataExchange& dx, int id, int& value)
{
    HWND item = dx.Item(id);
    // An indeterminate three-state box saves as 0, while loading shows any nonzero value as
    // checked.
    if (dx.saving)
        value = SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    else
        SendMessageW(item, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND, UINT, WPARAM, LPARAM)
{
    // Every message, WM_INITDIALOG included, reaches the object through its
    // subclass first; what the object leaves to the default ends here.
    return FALSE;
}

LRESULT CALLBACK Dialog::FocusHook(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_SETFOCUS && wp) {
        const HWND gaining = reinterpret_cast<HWND>(wp);
        const HWND top = TopLevelOf(gaining);
        // The hook is called before the focus moves, so the work is posted: GetFocus would still
        // give the old control here.
        if (top && top != gaining && dynamic_cast<Dialog*>(Window::FromHandle(top)))
            PostMessageW(top, SettleDefaultButtonMessage(), 0, 0);
    }
    return CallNextHookEx(t_focusHook, code, wp, lp);
}

void Dialog::SettleDefaultButton()
{
    const HWND focus = GetFocus();
    if (!focus || !IsChild(hwnd(), focus))
        return; // gone elsewhere: the dialog puts it back when it is active again
    const auto codeOf = [](HWND w) { return SendMessageW(w, WM_GETDLGCODE, 0, 0); };
    HWND wanted = nullptr;
    // A focused push button wins. Check boxes and edit fields report neither flag, so the dialog's
    // default id decides: with the focus in an edit field and default id 1, item 1 is wanted.
    if (codeOf(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        wanted = focus;
    } else {
        const LRESULT id = Send(DM_GETDEFID);
        if (HIWORD(id) == DC_HASDEFID)
            wanted = GetDlgItem(hwnd(), LOWORD(id));
    }
    for (HWND child = GetWindow(hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LRESULT code = codeOf(child);
        if ((code & DLGC_DEFPUSHBUTTON) && child != wanted)
            SendMessageW(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        else if ((code & DLGC_UNDEFPUSHBUTTON) && child == wanted)
            SendMessageW(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

INT_PTR Dialog::DoModal(HINSTANCE resources, UINT templateId, HWND parent)
{
    const FocusHookScope focusHook(FocusHook);
    HWND dlg = AttachToCreated([&] {
        return CreateDialogParamW(resources, MAKEINTRESOURCEW(templateId), parent, DialogProc, 0);
    });
    if (!dlg)
        return -1;
    if (parent)
        EnableWindow(parent, FALSE);
    ShowWindow(dlg, SW_SHOW);
    m_running = true;
    m_result = -1;
    MSG msg;
    while (m_running) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The quit message was meant for the whole thread, so it is posted again for the loop
            // outside this one. The result stays -1 unless EndDialog has run.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        // IsDialogMessage dispatches what it handles, so dispatching such a message again would
        // deliver it twice.
        if (PreTranslateThroughParents(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (parent) {
        // The parent is enabled before the dialog is destroyed; were it still disabled then,
        // Windows could activate another program's window instead.
        EnableWindow(parent, TRUE);
        SetActiveWindow(parent);
    }
    if (hwnd())
        DestroyWindow();
    return m_result;
}

void Dialog::EndDialog(INT_PTR result)
{
    m_result = result;
    m_running = false;
    // Wake the loop in case this came from outside a message.
    if (hwnd())
        PostMessageW(hwnd(), WM_NULL, 0, 0);
}

bool Dialog::UpdateData(bool saving)
{
    DataExchange dx{*this, saving};
    DoDataExchange(dx);
    return true;
}

bool Dialog::PreTranslateMessage(MSG& msg)
{
    return hwnd() && IsDialogMessageW(hwnd(), &msg);
}

bool Dialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

bool Dialog::OnCommand(WORD id, WORD code, HWND)
{
    // Esc arrives as IDCANCEL with code 0, which equals BN_CLICKED, so key and click take the same
    // path.
    if (code != BN_CLICKED)
        return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

LRESULT Dialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == SettleDefaultButtonMessage()) {
        SettleDefaultButton();
        return 0;
    }
    switch (msg) {
    case WM_INITDIALOG:
        return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND:
        if (OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp)))
            return 0;
        break;
    }
    return Default();
}

} // namespace win
