#pragma once
// The in-cell combo's drop-down: its pop-up, list and scroll bar. Unlike the
// icon-set drop-down it has a dark frame, keeps its resizing within 100 pixels
// beyond its first size, and passes a press on itself on to the combo.
#include "combo/DropCore.h"

class CAdvComboBox;

class CDropListBox : public DropListCore {
public:
    using DropListCore::DropListCore;
};

class CDropScrollBar : public DropScrollBarCore {
public:
    using DropScrollBarCore::DropScrollBarCore;
};

class CDropWnd : public DropWndCore {
public:
    explicit CDropWnd(CAdvComboBox& owner);

    SIZE GetMaxSize() const { return m_maxSize; }

protected:
    std::unique_ptr<DropListCore> NewList() override;
    std::unique_ptr<DropScrollBarCore> NewScrollBar() override;
    int FrameColorIndex() const override { return COLOR_3DDKSHADOW; }
    int ChooseWidth(int textWidth, int comboWidth, int listWidth) const override;
    void OnPlaced(const SIZE& size) override;
    SIZE ResizedSize(POINT pt) const override;
    void OnPressInside(WPARAM wp, LPARAM lp) override;
    void OnResizeEnd() override;

private:
    SIZE m_maxSize{1000, 1000};
};
