#pragma once
// The list's in-cell drop-down choice. It reports to its owner (the list):
// WM_XCOMBOLIST_COMPLETE to commit the shown choice, WM_XCOMBOLIST_VK_ESCAPE
// to cancel. The list reads the choice, writes the cell and destroys it.
//   auto combo = std::make_unique<CXCombo>(list);
//   combo->CreateEx(WS_EX_CONTROLPARENT, L"SuperComboBox", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
//                   cellRect, list, 0);
//   SetFocus(combo->hwnd());
#include "listctrl/AdvComboBox.h"

class CXCombo : public CAdvComboBox {
public:
    explicit CXCombo(HWND owner);
    ~CXCombo() override;

    // True while one of its message handlers runs.
    bool IsHandlingMessage() const { return m_depth > 0; }
    // Combos alive in this process.
    static int LiveCount() { return s_live; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnEscape() override;
    void OnComplete() override;
    // Leaving for another window cancels and then commits; the list lets the
    // commit win.
    void OnKillFocus(HWND gaining) override;

private:
    void Report(UINT msg);

    HWND m_owner;
    int m_depth = 0;
    static int s_live;
};
