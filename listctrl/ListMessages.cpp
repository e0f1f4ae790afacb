/*
 * Asks Windows for the number behind each message name; every call with the same string in a
 * session returns the same value. The numbers exist only at run time, so a receiver compares them
 * with if, not with case labels.
 */
#include "listctrl/ListMessages.h"

// Dynamic initialisers: they run while the program starts, before main.
const UINT WM_XLISTCTRL_COMBO_SELECTION = RegisterWindowMessageW(L"WM_XLISTCTRL_COMBO_SELECTION");
const UINT WM_XLISTCTRL_EDIT_END = RegisterWindowMessageW(L"WM_XLISTCTRL_EDIT_END");
const UINT WM_XLISTCTRL_CHECKBOX_CLICKED = RegisterWindowMessageW(L"WM_XLISTCTRL_CHECKBOX_CLICKED");
const UINT WM_XEDIT_KILL_FOCUS = RegisterWindowMessageW(L"WM_XEDIT_KILL_FOCUS");
const UINT WM_XEDIT_VK_ESCAPE = RegisterWindowMessageW(L"WM_XEDIT_VK_ESCAPE");
const UINT WM_XCOMBOLIST_COMPLETE = RegisterWindowMessageW(L"WM_XCOMBOLIST_COMPLETE");
const UINT WM_XCOMBOLIST_VK_ESCAPE = RegisterWindowMessageW(L"WM_XCOMBOLIST_VK_ESCAPE");
