/*
 * Gives the shared drop-down core the in-cell combo's list, scroll bar and sizing. OnPlaced has to
 * run before ResizedSize, which takes its upper limits from the size recorded there.
 */
#include "listctrl/DropWnd.h"

#include "listctrl/AdvComboBox.h"

#include <algorithm>

CDropWnd::CDropWnd(CAdvComboBox& owner) : DropWndCore(owner) {}

std::unique_ptr<DropListCore> CDropWnd::NewList()
{
    return std::make_unique<CDropListBox>(Owner(), *this);
}

std::unique_ptr<DropScrollBarCore> CDropWnd::NewScrollBar()
{
    return std::make_unique<CDropScrollBar>(Owner(), *this);
}

int CDropWnd::ChooseWidth(int textWidth, int comboWidth, int) const
{
    return std::max(textWidth, comboWidth);
}

void CDropWnd::OnPlaced(const SIZE& size)
{
    m_maxSize = {size.cx + 100, size.cy + 100};
}

SIZE CDropWnd::ResizedSize(POINT pt) const
{
    const int sbWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int sbHeight = GetSystemMetrics(SM_CYVSCROLL);
    const int right = pt.x + RightOffset();
    const int bottom = pt.y + BottomOffset();
    // Placed at 150 wide, the limit is 250, so right = 300 gives 250. std::clamp requires that the
    // lower bound does not exceed the upper one.
    const int width = std::clamp(right + 2, static_cast<int>(sbWidth), static_cast<int>(m_maxSize.cx));
    const int height = bottom < sbHeight ? sbWidth + 1 : std::min(bottom + 2, static_cast<int>(m_maxSize.cy));
    return {width, height};
}

void CDropWnd::OnPressInside(WPARAM wp, LPARAM lp)
{
    // Posted: the combo may close this window in answer.
    Owner().Post(WM_LBUTTONDOWN, wp, lp);
}

void CDropWnd::OnResizeEnd()
{
    // Null ends the window-update lock; this comes first because a locked window would not show
    // the redraw.
    LockWindowUpdate(nullptr);
    if (List())
        RedrawWindow(List()->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
