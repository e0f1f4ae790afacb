#include "listctrl/AdvComboBox.h"

#include "listctrl/DropWnd.h"

#include <algorithm>

namespace {
constexpr int kPageStep = 10;
}

CAdvComboBox::CAdvComboBox(HWND parent, int creationFlag) : m_parent(parent), m_creationFlag(creationFlag)
{
    RegisterWindowClass();
}

CAdvComboBox::~CAdvComboBox() = default;

void CAdvComboBox::RegisterWindowClass()
{
    RegisterComboClass(kClassName);
}

std::unique_ptr<ComboItem> CAdvComboBox::NewItem(const std::wstring& text) const
{
    return std::make_unique<AdvComboItem>(text);
}

std::unique_ptr<DropWndCore> CAdvComboBox::NewDropWnd()
{
    return std::make_unique<CDropWnd>(*this);
}

HWND CAdvComboBox::NotifyTarget() const
{
    return m_parent ? m_parent : GetParent(hwnd());
}

RECT CAdvComboBox::TextRect(const RECT& client, int buttonLeft) const
{
    return {client.left + 2, client.top + 1, buttonLeft - 2, client.bottom - 1};
}

void CAdvComboBox::OnSetCurSelWhileEmpty(int index)
{
    m_curSel = index;
}

void CAdvComboBox::BeforeOpen()
{
    if (m_curSel >= GetCount())
        m_curSel = 0;
}

int CAdvComboBox::CurrentForMove() const
{
    return m_curSel >= 0 && m_curSel < GetCount() ? m_curSel : 0;
}

void CAdvComboBox::OnCloseWhenClosed()
{
    // A choice taken in the drop-down has closed it already; its close message ends the edit.
    OnComplete();
}

void CAdvComboBox::OnDropDownClosing(const RECT& rc)
{
    m_rcDropWnd = rc;
    m_bClosed = true;
}

void CAdvComboBox::OnKillFocus(HWND)
{
    OnEscape();
}

void CAdvComboBox::MovePage(bool down)
{
    DropListCore* list = m_bDropped && m_pDropWnd ? m_pDropWnd->List() : nullptr;
    if (!list) {
        if (GetCount() == 0)
            return;
        const int current = CurrentForMove();
        MoveChoiceTo(down ? std::min(current + kPageStep, GetCount() - 1) : std::max(current - kPageStep, 0));
        return;
    }
    const int count = list->GetCount();
    if (count == 0)
        return;
    const int sel = list->GetCurSel();
    const int top = list->GetTopIndex();
    const int visible = std::max(list->VisibleRows(), 1);
    int target;
    if (down) {
        const int lastVisible = std::min(top + visible - 1, count - 1);
        if (sel == -1)
            target = 0;
        else if (sel < lastVisible)
            target = lastVisible;
        else
            target = std::min(top + 2 * visible - 2, count - 1);
    } else {
        if (sel <= 0)
            return;
        target = sel != top ? top : std::max(top + 1 - visible, 0);
    }
    list->SetListSel(target);
    SetWindowTextW(hwnd(), m_pDropWnd->Entries()[target]->text.c_str());
}

bool CAdvComboBox::OnKeyDown(UINT key)
{
    switch (key) {
    case VK_RETURN:
        if (!m_bDropped)
            return false;
        if (const int row = ListCurSel(); row != -1) {
            Send(WM_ACB_SELECTITEM, row);
            Send(WM_ACB_CLOSEDROPDOWN); // finds it closed: the edit is complete
        } else {
            Send(WM_ACB_CLOSEDROPDOWN);
        }
        return true;
    case VK_ESCAPE:
        if (m_bDropped) {
            CloseDropDown();
            Repaint();
            return true;
        }
        OnEscape();
        return false;
    case VK_PRIOR:
    case VK_NEXT:
        MovePage(key == VK_NEXT);
        return true;
    case VK_UP:
        SelectPrevious();
        return true;
    case VK_DOWN:
        SelectNext();
        return true;
    case VK_F4:
        ToggleDropDown();
        return true;
    }
    return false;
}

bool CAdvComboBox::PreTranslateMessage(MSG& msg)
{
    if (msg.hwnd != hwnd())
        return false;
    if (msg.message == WM_SYSKEYDOWN && (msg.wParam == VK_UP || msg.wParam == VK_DOWN)) {
        ToggleDropDown();
        return false;
    }
    return msg.message == WM_KEYDOWN && OnKeyDown(static_cast<UINT>(msg.wParam));
}

LRESULT CAdvComboBox::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE: {
        const LRESULT result = Default();
        EnsureFont();
        return result;
    }
    case WM_SETFOCUS:
        m_bHasFocus = true;
        Repaint();
        Notify(CBN_SETFOCUS);
        return Default();
    case WM_KILLFOCUS: {
        Default();
        m_bHasFocus = false;
        Repaint();
        const HWND gaining = reinterpret_cast<HWND>(wp);
        if (!IsDropDownWindow(gaining))
            OnKillFocus(gaining);
        return 0;
    }
    case WM_CHAR:
        if (m_parent && wp == VK_ESCAPE) {
            OnEscape();
            return 0;
        }
        if (m_parent && wp == VK_RETURN) {
            OnComplete();
            return 0;
        }
        break;
    }
    return ComboCore::WindowProc(msg, wp, lp);
}
