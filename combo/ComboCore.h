#pragma once
// What both self-drawn combo boxes share: the item list and its exact-match
// lookups, the CB_* messages, the face (themed or classic), hot tracking, the
// mouse, the wheel and the keys, and opening, choosing from and closing the
// drop-down. A family (CAdvComboBoxMod, CAdvComboBox) is one ComboFamily of
// constants and key rules, plus its own focus handling:
//
//   class MyCombo : public ComboCore {
//   public:
//       MyCombo() : ComboCore(kMyFamily) {}
//   protected:
//       LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;   // focus
//   };
#include "combo/ComboFamily.h"
#include "win/Accessible.h"
#include "win/Handles.h"
#include "win/Window.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// Private messages between a combo and its drop-down.
constexpr UINT WM_ACB_SELECTITEM = 0x401;      // wParam = row of the drop-down's list
constexpr UINT WM_ACB_CLOSEDROPDOWN = 0x402;
constexpr UINT WM_ACB_TAKECAPTURE = 0x403;     // to the pop-up, its list or its scroll bar
constexpr UINT WM_ACB_RELEASECAPTURE = 0x404;
constexpr UINT WM_ACB_TOGGLEDROPDOWN = 0x465;
// Chooses entry wParam while closed, as the arrow keys do (a screen reader's choice).
constexpr UINT WM_ACB_CHOOSE = 0x466;

// Thrown by a combo's constructor when its window class cannot be registered
// (the one error a combo raises).
class ResourceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One entry of a combo. A family may keep more per entry by deriving.
struct ComboItem {
    std::wstring text;

    explicit ComboItem(std::wstring t = {}) : text(std::move(t)) {}
    virtual ~ComboItem() = default;
    virtual std::unique_ptr<ComboItem> Clone() const { return std::make_unique<ComboItem>(*this); }
};
using ComboItems = std::vector<std::unique_ptr<ComboItem>>;

ComboItems CopyItems(const ComboItems& items);

class DropWndCore;

using OwnedFont = win::UniqueFont;

class ComboCore : public win::Window {
public:
    // notifyTarget receives the notifications and lends its font; null: the
    // window's parent.
    explicit ComboCore(const ComboFamily& family, HWND notifyTarget = nullptr);
    ~ComboCore() override;

    const ComboFamily& Family() const { return m_family; }

    // Appends an entry; the shown text and the selection stay. Returns its index.
    int AddString(const std::wstring& text);
    // -1 clears the selection; 0..count-1 selects and shows that entry; other
    // indexes change nothing. Returns the index selected, or -1.
    int SetCurSel(int index);
    // The first entry equal to the shown text (not a stored index), or -1.
    int GetCurSel() const;
    // First index >= start (start -1 means 0) whose text equals text exactly
    // (case-sensitive, no wrapping); -1 when none or start is past the end.
    int FindStringExact(int start, const std::wstring& text) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The entry's text; empty for an index outside the list.
    std::wstring GetLBText(int index) const;
    void GetLBText(int index, std::wstring& text) const { text = GetLBText(index); }
    void ResetContent();

    // Rows the drop-down shows at most; -1 means as many as there are entries.
    void SetDropDownHeight(int items) { m_nMaxVisibleItems = items; }
    int GetDropDownHeight() const { return m_nMaxVisibleItems; }
    // The drop-down opens upwards when fewer rows than this fit below the combo.
    int GetMinVisibleItems() const { return m_nMinVisibleItems; }

    // The combo's own copy of its parent's font; the drop-down's list uses it.
    virtual HFONT GetFont() const { return m_pFont.get(); }

    const std::wstring& GetShownText() const { return m_text; }
    // The stored selection index (GetCurSel looks the shown text up instead).
    int GetStoredSel() const { return m_curSel; }
    bool IsDropped() const { return m_bDropped; }
    bool IsHot() const { return m_bHot; }
    // The open drop-down (null while closed) and whether hwnd is it or one of its children.
    DropWndCore* GetDropWnd() const { return m_pDropWnd.get(); }
    bool IsDropDownWindow(HWND hwnd) const;
    const ComboItems& Items() const { return m_items; }

    // Toggles the drop-down (WM_ACB_TOGGLEDROPDOWN) and repaints, as F4 does.
    void ToggleDropDown();

    // What a screen reader calls the combo; empty: the text of the label in
    // front of it.
    void SetAccessibleName(std::wstring name) { m_accessibleName = std::move(name); }
    std::wstring AccessibleName() const;

    // The family's keys, while the combo itself is the target.
    bool PreTranslateMessage(MSG& msg) override;

    // The drop-down's screen rectangle when it last closed; whether one has closed.
    const RECT& GetLastDropRect() const { return m_rcDropWnd; }
    bool HasClosedDropDown() const { return m_bClosed; }
    // The drop-down button as last painted (client co-ordinates).
    const RECT& GetButtonRect() const { return m_rcButton; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

    // Escape that ends the choice, and the end of a completed choice (the close
    // message while nothing is open). Empty here.
    virtual void OnEscape() {}
    virtual void OnComplete() {}

    // The window that receives the notifications and lends its font.
    HWND NotifyTarget() const { return m_notifyTarget ? m_notifyTarget : GetParent(hwnd()); }
    bool HasOwnNotifyTarget() const { return m_notifyTarget != nullptr; }

    void Notify(WORD code);
    void EnsureFont();
    void Repaint();
    void InvalidateButton();
    void OpenDropDown();
    void CloseDropDown();
    // Closes without notifications (the combo itself is going).
    void DiscardDropDown();
    void TakeChoice(int row);
    // Moves the choice to entry index while closed; notifies when it changed.
    void MoveChoiceTo(int index);
    void SelectPrevious();
    void SelectNext();
    void MovePage(bool down);
    // The next entry after the current one that starts with c, wrapping round;
    // false when none does.
    bool ChooseByFirstCharacter(wchar_t c);
    // Highlights a row of the open drop-down's list.
    int SetListSel(int row);
    int ListCurSel() const;

    void OnPaint();
    void OnMouseMove(POINT pt);
    void OnHotTimer();
    void OnLButtonDown(POINT pt);
    void OnMouseWheel(int delta);

private:
    // The entry that Up/Down and the wheel move from while closed; -1: they do nothing.
    int CurrentForMove() const;
    RECT TextRect(const RECT& client, int buttonLeft, UINT dpi) const;
    bool OnKey(UINT key);

    // The shown text or the drop-down's state changed: screen readers hear of it.
    void RaiseValueChange();
    void RaiseStateChange();

    const ComboFamily& m_family;
    HWND m_notifyTarget;
    std::wstring m_accessibleName;
    win::AccessibleSlot m_accessible;
    RECT m_rcDropWnd{};
    bool m_bClosed = false;

protected:
    ComboItems m_items;
    int m_curSel = -1;
    std::wstring m_text;
    std::unique_ptr<DropWndCore> m_pDropWnd;
    bool m_bDropped = false;
    bool m_bHasFocus = false;
    bool m_bHot = false;
    bool m_bTimerOn = false;
    bool m_bSelectionMade = false;
    int m_nWheelDelta = 0;
    int m_nMinVisibleItems = 5;
    int m_nMaxVisibleItems = -1;
    OwnedFont m_pFont;
    RECT m_rcCombo{};
    RECT m_rcButton{};
};

// Registers a combo window class once per module (our window procedure, arrow
// cursor, COLOR_MENU + 1 background). Throws ResourceException when it fails.
void RegisterComboClass(const wchar_t* className);
