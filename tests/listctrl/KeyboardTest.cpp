// Space on a list whose rows can be selected several at once, with real key
// strokes: every selected row takes the state the focused row's box turns to.
#include "ListFixture.h"

#include "listctrl/ListMessages.h"
#include "tests/support/Input_win.h"

#include <commctrl.h>

using testsupport::TypeKey;

namespace {

class MultiSelectKeys : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        SetWindowLongW(listHwnd(), GWL_STYLE, GetWindowLongW(listHwnd(), GWL_STYLE) & ~LVS_SINGLESEL);
        for (const wchar_t* ext : {L"avi", L"mkv", L"mp4", L"ogg", L"wav"})
            AddRow(ext, L"Format", L"Video", 0);
        PumpPending();
    }

    // Selects exactly `rows`, with the focus on `focused`.
    void Select(std::initializer_list<int> rows, int focused)
    {
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        list.Send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        for (int row : rows) {
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED;
            item.state = LVIS_SELECTED;
            list.Send(LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
        }
        LVITEMW focus{};
        focus.stateMask = focus.state = LVIS_FOCUSED;
        list.Send(LVM_SETITEMSTATE, focused, reinterpret_cast<LPARAM>(&focus));
        SetFocus(listHwnd());
        ClearMessages();
    }

    std::vector<int> States() const
    {
        std::vector<int> states;
        for (int row = 0; row < list.GetItemCount(); ++row)
            states.push_back(list.GetCheckbox(row, 0));
        return states;
    }

    ::testing::AssertionResult Space(const std::vector<int>& expected)
    {
        TypeKey(VK_SPACE);
        return WAIT_FOR(States() == expected);
    }
};

TEST_F(MultiSelectKeys, SpaceSetsEverySelectedRowToTheFocusedRowsNewState)
{
    list.SetCheckbox(1, 0, 1);
    Select({1, 2, 4}, 2);
    // The focused row 2 turns on, so all three are on; only 2 and 4 changed
    // and only they are reported.
    ASSERT_TRUE(Space({0, 1, 1, 0, 1}));
    EXPECT_EQ(MessagesOf(WM_XLISTCTRL_CHECKBOX_CLICKED),
              (std::vector<SentMessage>{{WM_XLISTCTRL_CHECKBOX_CLICKED, 2, 0}, {WM_XLISTCTRL_CHECKBOX_CLICKED, 4, 0}}));
    ASSERT_TRUE(Space({0, 0, 0, 0, 0}));
    // The selection is left as it was.
    EXPECT_EQ(list.Send(LVM_GETSELECTEDCOUNT), 3);

    // A focused row outside the selection changes alone.
    Select({0, 1}, 3);
    ASSERT_TRUE(Space({0, 0, 0, 1, 0}));
}

TEST_F(MultiSelectKeys, ShiftArrowsExtendTheSelectionThatSpaceThenTicks)
{
    Select({1}, 1);
    TypeKey(VK_DOWN, {VK_SHIFT});
    TypeKey(VK_DOWN, {VK_SHIFT});
    ASSERT_TRUE(WAIT_FOR(list.Send(LVM_GETSELECTEDCOUNT) == 3));
    ASSERT_TRUE(Space({0, 1, 1, 1, 0}));
}

} // namespace
