/*
 * Supplies the icon-set drop-down's list and scroll bar objects and its sizing rules to the shared
 * drop-down core.
 */
#include "iconset/AdvDropWnd.h"

#include "iconset/AdvComboBoxMod.h"

CAdvDropWnd::CAdvDropWnd(CAdvComboBoxMod& owner) : DropWndCore(owner) {}

std::unique_ptr<DropListCore> CAdvDropWnd::NewList()
{
    return std::make_unique<CAdvDropListBox>(Owner(), *this);
}

std::unique_ptr<DropScrollBarCore> CAdvDropWnd::NewScrollBar()
{
    return std::make_unique<CAdvDropScrollBar>(Owner(), *this);
}

int CAdvDropWnd::ChooseWidth(int textWidth, int comboWidth, int listWidth) const
{
    // With list 100 and combo 120, a text width of 80 gives 120, but 110 gives 110, narrower than
    // the combo.
    return textWidth < listWidth ? comboWidth : textWidth;
}

SIZE CAdvDropWnd::ResizedSize(POINT pt) const
{
    const int sbWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int sbHeight = GetSystemMetrics(SM_CYVSCROLL);
    const int right = pt.x + RightOffset();
    const int bottom = pt.y + BottomOffset();
    return {right < sbWidth ? sbWidth + 1 : right + 2, bottom < sbHeight ? sbWidth + 1 : bottom + 2};
}
