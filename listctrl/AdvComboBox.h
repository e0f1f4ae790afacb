#pragma once
// The list's in-cell choice box: a self-drawn drop-list combo of window class
// "SuperComboBox". Usage:
//   class CXCombo : public CAdvComboBox {
//       void OnEscape() override;    // Escape while closed, and every real loss of focus
//       void OnComplete() override;  // Enter, and a choice taken from the drop-down
//   };
//   CXCombo combo(list.hwnd());      // registers "SuperComboBox" when needed
//   combo.CreateEx(0, L"SuperComboBox", L"", WS_POPUP | WS_VISIBLE | CBS_DROPDOWNLIST, rc, list.hwnd(), 0);
//   combo.AddString(L"Video"); combo.SetDropDownHeight(5); combo.SetCurSel(0);
//
// Focus moving into the combo's own drop-down (its list box takes the focus
// under the mouse) is not a loss of focus: OnKillFocus is not called then.
// Items, lookups and CB_* messages: see ComboCore.
#include "combo/ComboCore.h"

// One choice. Nothing here changes the flag or the values: every item can be chosen.
struct AdvComboItem : ComboItem {
    BOOL disabled = FALSE;
    DWORD value1 = 0;
    DWORD value2 = 0;

    explicit AdvComboItem(std::wstring t = {}) : ComboItem(std::move(t)) {}
    std::unique_ptr<ComboItem> Clone() const override { return std::make_unique<AdvComboItem>(*this); }
};

// The in-cell family: a dark frame, at least the combo's width, resizing
// within 100 pixels beyond the first size, presses passed on to the combo,
// and Page Up/Down besides the icon-set combo's keys; Enter and Escape end the choice;
// a letter chooses the next type that starts with it.
extern const ComboFamily kInCellFamily;

class CAdvComboBox : public ComboCore {
public:
    // parent receives the WM_COMMAND notifications and lends its font; null
    // means the window's parent. The creation flag is kept for callers and has
    // no effect. Throws ResourceException when the class cannot be registered.
    explicit CAdvComboBox(HWND parent = nullptr, int creationFlag = 0);
    ~CAdvComboBox() override;

    static void RegisterWindowClass();
    static constexpr const wchar_t* kClassName = L"SuperComboBox";

protected:
    // OnEscape: Escape while closed, and a loss of focus. OnComplete: a choice
    // taken (Enter, or from the drop-down). Both empty here.
    // A loss of focus to a window outside the combo and its drop-down, after
    // the default processing. The default calls OnEscape.
    virtual void OnKillFocus(HWND gaining);

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    int m_creationFlag;
};
