#include "listctrl/ListAccessible.h"

#include "listctrl/XHeaderCtrl.h"
#include "listctrl/XListCtrl.h"

#include <iterator>
#include <string>

namespace {

RECT ToScreen(HWND hwnd, RECT rc)
{
    // Both corners are converted in one call, which lets Windows keep left smaller than right when
    // the window is mirrored.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

class ListAccessible : public win::AccessibleObject {
public:
    explicit ListAccessible(CXListCtrl& list) : AccessibleObject(list.hwnd()), m_list(list) {}

protected:
    long ChildCount() const override { return m_list.GetItemCount(); }

    std::wstring Name(long child) const override
    {
        if (child == 0)
            return ListName();
        // What the row shows, column by column: the check box has no text.
        std::wstring name;
        for (int column = 0, columns = m_list.GetColumns(); column < columns; ++column) {
            const std::wstring text = m_list.GetItemText(Row(child), column);
            if (text.empty())
                continue;
            if (!name.empty())
                name += L", ";
            name += text;
        }
        return name;
    }

    // What the list's owner says of the row; else the header's titles with
    // the cells, as a list view's rows tell them.
    std::wstring Description(long child) const override
    {
        if (child == 0)
            return {};
        if (m_list.RowDescription())
            return m_list.RowDescription()(Row(child));
        std::wstring description;
        for (int column = 0, columns = m_list.GetColumns(); column < columns; ++column) {
            if (column == m_list.CheckboxColumn(Row(child)))
                continue;
            if (!description.empty())
                description += L", ";
            description += m_list.GetColumnTitle(column) + L": " + m_list.GetItemText(Row(child), column);
        }
        return description;
    }

    long Role(long child) const override { return child == 0 ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM; }

    long State(long child) const override
    {
        const bool focused = GetFocus() == hwnd();
        if (child == 0)
            return STATE_SYSTEM_FOCUSABLE | (focused ? STATE_SYSTEM_FOCUSED : 0);
        const int row = Row(child);
        long state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
        const UINT item = static_cast<UINT>(m_list.Send(LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED));
        if (item & LVIS_SELECTED)
            state |= STATE_SYSTEM_SELECTED;
        if ((item & LVIS_FOCUSED) && focused)
            state |= STATE_SYSTEM_FOCUSED;
        if (const int column = m_list.CheckboxColumn(row); column >= 0 && m_list.GetCheckbox(row, column) == 1)
            state |= STATE_SYSTEM_CHECKED;
        if (!Shown(row))
            state |= STATE_SYSTEM_OFFSCREEN; // not invisible: screen readers skip those
        return state;
    }

    std::wstring DefaultAction(long child) const override
    {
        // Row(0) would be -1, so the list itself is sorted out before a row is looked up.
        const int column = child > 0 ? m_list.CheckboxColumn(Row(child)) : -1;
        if (column < 0)
            return {};
        return m_list.GetCheckbox(Row(child), column) == 1 ? L"Uncheck" : L"Check";
    }

    bool DoDefaultAction(long child) override { return child > 0 && m_list.ToggleCheckbox(Row(child)); }

    bool Location(long child, RECT& screen) const override
    {
        if (child == 0)
            return AccessibleObject::Location(0, screen);
        // LVM_GETITEMRECT reads the wanted part from left before it overwrites the rectangle.
        RECT rc{LVIR_BOUNDS, 0, 0, 0};
        if (!m_list.Send(LVM_GETITEMRECT, Row(child), reinterpret_cast<LPARAM>(&rc)))
            return false;
        screen = ToScreen(hwnd(), rc);
        return true;
    }

    long HitTest(POINT screen) const override
    {
        RECT client{};
        // A point outside the list gives -1; one inside it but on no visible row gives 0, the list
        // itself.
        if (!Location(0, client) || !PtInRect(&client, screen))
            return -1;
        LVHITTESTINFO hit{};
        hit.pt = screen;
        ScreenToClient(hwnd(), &hit.pt);
        const int row = static_cast<int>(m_list.Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        return row >= 0 && Shown(row) ? row + 1 : 0;
    }

    long Focus() const override
    {
        if (GetFocus() != hwnd())
            return -1;
        // Starting at -1 makes the search include row 0. With no focused row the answer is child
        // 0, the list itself.
        const int row = static_cast<int>(m_list.Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        return row >= 0 ? row + 1 : 0;
    }

    long Selection() const override
    {
        const int row = m_list.GetCurSel();
        return row >= 0 ? row + 1 : -1;
    }

    bool Select(long flags, long child) override
    {
        if (child == 0)
            return false;
        const int row = Row(child);
        if (flags & SELFLAG_TAKEFOCUS)
            SetFocus(hwnd());
        // Taking and adding a selection do the same here, both through SetCurSel. Removal comes
        // after, so a call with both kinds of flag ends unselected.
        if (flags & (SELFLAG_TAKESELECTION | SELFLAG_ADDSELECTION))
            m_list.SetCurSel(row, TRUE);
        if (flags & SELFLAG_REMOVESELECTION) {
            // state stays 0 and the mask names LVIS_SELECTED alone, so the selection is cleared
            // and the focus bit is left as it is.
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED;
            m_list.Send(LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
        }
        return true;
    }

private:
    static int Row(long child) { return static_cast<int>(child - 1); }

    // The rows between the header and the list's bottom edge.
    bool Shown(int row) const
    {
        RECT rc{LVIR_BOUNDS, 0, 0, 0};
        RECT client{};
        GetClientRect(hwnd(), &client);
        // Row rectangles and the client area share one origin, and the header covers the top of
        // it. With a header 20 high, a row whose bottom is 20 is hidden and one whose bottom is 21
        // counts as shown.
        if (HWND header = reinterpret_cast<HWND>(m_list.Send(LVM_GETHEADER)); win::HasStyle(header, WS_VISIBLE)) {
            RECT h{};
            GetWindowRect(header, &h);
            client.top += h.bottom - h.top;
        }
        return m_list.Send(LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rc)) && rc.bottom > client.top &&
               rc.top < client.bottom && rc.right > client.left && rc.left < client.right;
    }

    // The list's own text when it has one, else its label's.
    std::wstring ListName() const
    {
        const int length = GetWindowTextLengthW(hwnd());
        if (length > 0) {
            // One extra character makes room for the terminating null; the resize then cuts the
            // text to the count really copied, which can be less than the length reported.
            std::wstring text(static_cast<size_t>(length) + 1, L'\0');
            text.resize(static_cast<size_t>(GetWindowTextW(hwnd(), text.data(), length + 1)));
            return win::WithoutMnemonic(text);
        }
        return win::LabelTextOf(hwnd());
    }

    CXListCtrl& m_list;
};

class HeaderAccessible : public win::AccessibleObject {
public:
    explicit HeaderAccessible(CXHeaderCtrl& header) : AccessibleObject(header.hwnd()), m_header(header) {}

protected:
    long ChildCount() const override { return static_cast<long>(m_header.Send(HDM_GETITEMCOUNT)); }

    std::wstring Name(long child) const override
    {
        if (child == 0)
            return {};
        // Zeroed, so a failed query yields an empty name. Titles are cut at 159 characters, as the
        // last place holds the null.
        wchar_t text[160] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = static_cast<int>(std::size(text));
        m_header.Send(HDM_GETITEMW, static_cast<WPARAM>(child - 1), reinterpret_cast<LPARAM>(&item));
        return text;
    }

    long Role(long child) const override { return child == 0 ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_COLUMNHEADER; }
    long State(long) const override { return 0; }

    bool Location(long child, RECT& screen) const override
    {
        if (child == 0)
            return AccessibleObject::Location(0, screen);
        RECT rc{};
        if (!m_header.Send(HDM_GETITEMRECT, static_cast<WPARAM>(child - 1), reinterpret_cast<LPARAM>(&rc)))
            return false;
        // HDM_GETITEMRECT answers in the header's client coordinates, while the caller expects
        // screen ones.
        screen = ToScreen(hwnd(), rc);
        return true;
    }

private:
    CXHeaderCtrl& m_header;
};

} // namespace

win::AccessibleObject* MakeListAccessible(CXListCtrl& list)
{
    return win::NewAccessible<ListAccessible>(list);
}

win::AccessibleObject* MakeHeaderAccessible(CXHeaderCtrl& header)
{
    return win::NewAccessible<HeaderAccessible>(header);
}
