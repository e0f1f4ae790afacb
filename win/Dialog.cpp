#include "win/Dialog.h"

namespace win {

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

INT_PTR Dialog::DoModal(HINSTANCE resources, UINT templateId, HWND parent)
{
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
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        if (PreTranslateThroughParents(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (parent) {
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
