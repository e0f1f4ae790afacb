/*
 * Turns the base combo's escape, completion and focus-loss callbacks into messages sent to the
 * owner, and counts how deep its message handling is nested.
 */
#include "listctrl/XCombo.h"

#include "listctrl/ListMessages.h"

int CXCombo::s_live = 0;

CXCombo::CXCombo(HWND owner) : CAdvComboBox(owner, 0), m_owner(owner)
{
    ++s_live;
}

CXCombo::~CXCombo()
{
    --s_live;
}

LRESULT CXCombo::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    // Every key is the combo's own: Escape and Enter end the choice, not the page.
    if (msg == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    // Reports are sent from inside the base handler, and the counter is written again afterwards,
    // so the object has to outlive this call.
    ++m_depth;
    const LRESULT result = CAdvComboBox::WindowProc(msg, wp, lp);
    --m_depth;
    return result;
}

void CXCombo::Report(UINT msg)
{
    if (m_owner && IsWindow(m_owner))
        SendMessageW(m_owner, msg, 0, 0);
}

void CXCombo::OnEscape()
{
    Report(WM_XCOMBOLIST_VK_ESCAPE);
}

void CXCombo::OnComplete()
{
    Report(WM_XCOMBOLIST_COMPLETE);
}

void CXCombo::OnKillFocus(HWND gaining)
{
    CAdvComboBox::OnKillFocus(gaining);
    // Focus moving into the combo's own drop-down does not end the choice.
    if (!IsDropDownWindow(gaining))
        Report(WM_XCOMBOLIST_COMPLETE);
}
