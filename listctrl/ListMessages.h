#pragma once
// The window messages the format list exchanges with its parent and with its
// in-cell editors. Their numbers come from RegisterWindowMessage while the
// program starts, before any window exists; each name is registered once.
//
//   list -> parent (wParam = row, lParam = column):
//     WM_XLISTCTRL_CHECKBOX_CLICKED  a check box was toggled with the mouse
//     WM_XLISTCTRL_EDIT_END          an edit box was committed
//     WM_XLISTCTRL_COMBO_SELECTION   a drop-down was committed
//   editor -> list (wParam = lParam = 0):
//     WM_XEDIT_KILL_FOCUS, WM_XEDIT_VK_ESCAPE          from CXEdit
//     WM_XCOMBOLIST_COMPLETE, WM_XCOMBOLIST_VK_ESCAPE  from CXCombo
#include <windows.h>

extern const UINT WM_XLISTCTRL_COMBO_SELECTION;
extern const UINT WM_XLISTCTRL_EDIT_END;
extern const UINT WM_XLISTCTRL_CHECKBOX_CLICKED;
extern const UINT WM_XEDIT_KILL_FOCUS;
extern const UINT WM_XEDIT_VK_ESCAPE;
extern const UINT WM_XCOMBOLIST_COMPLETE;
extern const UINT WM_XCOMBOLIST_VK_ESCAPE;
