#pragma once
// The icon-set combo's drop-down: its pop-up, list and scroll bar.
#include "combo/DropCore.h"

class CAdvComboBoxMod;

class CAdvDropListBox : public DropListCore {
public:
    using DropListCore::DropListCore;
};

class CAdvDropScrollBar : public DropScrollBarCore {
public:
    using DropScrollBarCore::DropScrollBarCore;
};

class CAdvDropWnd : public DropWndCore {
public:
    explicit CAdvDropWnd(CAdvComboBoxMod& owner);

protected:
    std::unique_ptr<DropListCore> NewList() override;
    std::unique_ptr<DropScrollBarCore> NewScrollBar() override;
    // The combo's width unless the texts need more than the list's first width.
    int ChooseWidth(int textWidth, int comboWidth, int listWidth) const override;
    // Down to one scroll-bar width plus one pixel each way, no upper limit.
    SIZE ResizedSize(POINT pt) const override;
};
