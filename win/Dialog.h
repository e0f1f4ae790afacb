#pragma once
// A modal dialog from a template, with the framework's usual hooks. Usage:
//   class Page : public win::Dialog {
//       bool OnInitDialog() override { Dialog::OnInitDialog(); ...; return true; }
//       void DoDataExchange(win::DataExchange& dx) override { DDX_Check(dx, 1109, m_open); }
//       bool OnCommand(WORD id, WORD code, HWND ctl) override;
//   };
//   page.DoModal(win::ResourceModule(), 131, nullptr);
//
// DoModal runs its own message loop so that every queued message passes the
// PreTranslateMessage chain (the target window, its parents, then the dialog,
// whose default is IsDialogMessage) before it is dispatched.
//
// While it runs, one push button looks like the default: the focused one, or
// the dialog's default (DM_GETDEFID) while the focus is on another control,
// however the focus moved (Wine's dialog manager sees to it only for keys).
#include "win/Window.h"

namespace win {

class Dialog;

// The state of one UpdateData pass.
struct DataExchange {
    Dialog& dialog;
    bool saving; // true: controls -> members
    HWND Item(int id) const;
};

// Attaches the control object to dialog item id on the first pass.
void DDX_Control(DataExchange& dx, int id, Window& control);
// A check box's state <-> 0/1.
void DDX_Check(DataExchange& dx, int id, int& value);

class Dialog : public Window {
public:
    INT_PTR DoModal(HINSTANCE resources, UINT templateId, HWND parent);
    void EndDialog(INT_PTR result);
    // Runs DoDataExchange; saving copies the controls into the members.
    bool UpdateData(bool saving);
    bool PreTranslateMessage(MSG& msg) override;

protected:
    // Runs DoDataExchange once (loading). Return true to let the system set the focus.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange&) {}
    // BN_CLICKED and friends. Return true when handled.
    virtual bool OnCommand(WORD id, WORD code, HWND control);
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
    // Told by a thread hook of every focus change towards a control of a
    // running dialog; the dialog then settles its buttons' looks.
    static LRESULT CALLBACK FocusHook(int code, WPARAM wp, LPARAM lp);
    void SettleDefaultButton();
    bool m_running = false;
    INT_PTR m_result = -1;
};

} // namespace win
