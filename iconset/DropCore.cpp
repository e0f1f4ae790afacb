/*
 * Gives a drop-down its own clones of the combo's items at construction, so items added to the
 * combo afterwards do not appear in it.
 */
#include "iconset/DropCore.h"

DropWndCore::DropWndCore(ComboCore& owner) : m_owner(owner), m_entries(CopyItems(owner.Items())) {}
DropWndCore::~DropWndCore() = default;
bool DropWndCore::Create(DWORD, const RECT&, HWND, UINT) { return false; }
bool DropWndCore::DestroyWindow() { return Window::DestroyWindow(); }
bool DropWndCore::PreTranslateMessage(MSG&) { return false; }
LRESULT DropWndCore::WindowProc(UINT msg, WPARAM wp, LPARAM lp) { return DefProc(msg, wp, lp); }
