/*
 * Answers an accessibility client's questions about a combo from the ComboCore's live state,
 * keeping no copy of its own. Child 0 is the combo itself and child n is entry n - 1, so indexes
 * shift by one on the way in and out. Actions go back through the combo's own paths,
 * ToggleDropDown for the combo and WM_ACB_CHOOSE for an entry, so its notifications follow as they
 * do for the keys.
 */
#include "combo/ComboAccessible.h"

#include "combo/ComboCore.h"
#include "combo/DropCore.h"

namespace {

class ComboAccessible : public win::AccessibleObject {
public:
    explicit ComboAccessible(ComboCore& combo) : AccessibleObject(combo.hwnd()), m_combo(combo) {}

protected:
    long ChildCount() const override { return m_combo.GetCount(); }
    std::wstring Name(long child) const override
    {
        return child == 0 ? m_combo.AccessibleName() : m_combo.GetLBText(static_cast<int>(child - 1));
    }
    std::wstring Value(long child) const override { return child == 0 ? m_combo.GetShownText() : std::wstring(); }
    long Role(long child) const override { return child == 0 ? ROLE_SYSTEM_COMBOBOX : ROLE_SYSTEM_LISTITEM; }

    long State(long child) const override
    {
        if (child == 0) {
            long state = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_HASPOPUP;
            state |= m_combo.IsDropped() ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
            if (GetFocus() == hwnd())
                state |= STATE_SYSTEM_FOCUSED;
            if (win::HasStyle(hwnd(), WS_DISABLED))
                state |= STATE_SYSTEM_UNAVAILABLE;
            return state;
        }
        long state = STATE_SYSTEM_SELECTABLE;
        // GetCurSel goes by the shown text, so of two entries with equal text only the first is
        // ever marked.
        if (child - 1 == m_combo.GetCurSel())
            state |= STATE_SYSTEM_SELECTED;
        // The entries show only in the open drop-down.
        if (!m_combo.IsDropped())
            state |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
        return state;
    }

    std::wstring DefaultAction(long child) const override
    {
        if (child != 0)
            return L"Select";
        return m_combo.IsDropped() ? L"Close" : L"Open";
    }

    bool DoDefaultAction(long child) override
    {
        if (child == 0) {
            m_combo.ToggleDropDown();
            return true;
        }
        return Select(SELFLAG_TAKESELECTION, child);
    }

    long Selection() const override
    {
        const int index = m_combo.GetCurSel();
        // Entry 0 is child 1, and no selection has to be -1 because 0 would name the combo itself.
        return index >= 0 ? index + 1 : -1;
    }

    // Choosing an entry while closed, as the arrow keys do.
    bool Select(long flags, long child) override
    {
        // Refused while dropped, because the combo ignores WM_ACB_CHOOSE as long as a drop-down
        // exists.
        if (child == 0 || !(flags & SELFLAG_TAKESELECTION) || m_combo.IsDropped())
            return false;
        m_combo.Send(WM_ACB_CHOOSE, static_cast<WPARAM>(child - 1));
        return true;
    }

    bool Location(long child, RECT& screen) const override
    {
        if (child == 0)
            return AccessibleObject::Location(0, screen);
        // No rectangle is reported for an entry, whether the drop-down is open or closed.
        return false;
    }

private:
    ComboCore& m_combo;
};

} // namespace

win::AccessibleObject* MakeComboAccessible(ComboCore& combo)
{
    return win::NewAccessible<ComboAccessible>(combo);
}
