// The operations the page calls, their range checks and results, and the
// ownership of every row's cell array.
#include "ListFixture.h"

#include "listctrl/ListMessages.h"

#include <commctrl.h>

namespace {

// Asks for the row's item data with a raw LVM_GETITEMW, so a test sees the very cells the list
// works with and not a copy. The array belongs to the row and goes when the row is deleted, so
// take the pointer afresh after each change of rows.
CellArray* RowCells(const CXListCtrl& list, int row)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    list.Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return CellArray::FromItemData(item.lParam);
}

// A row inserted behind the control's back has no cell array.
int InsertBareRow(CXListCtrl& list, const wchar_t* text)
{
    // LVIF_PARAM stays out of the mask, so the row's item data remains 0. Using the item count as
    // the index appends the row; in an empty list that gives row 0. The const_cast is needed
    // because LVITEMW also serves for reading texts; an insert only reads from pszText.
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = list.GetItemCount();
    item.pszText = const_cast<wchar_t*>(text);
    return static_cast<int>(list.Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

} // namespace

using Operations = ListFixture;

TEST(ListMessages, AreRegisteredUnderTheirNames)
{
    const std::pair<UINT, const wchar_t*> messages[] = {
        {WM_XLISTCTRL_COMBO_SELECTION, L"WM_XLISTCTRL_COMBO_SELECTION"},
        {WM_XLISTCTRL_EDIT_END, L"WM_XLISTCTRL_EDIT_END"},
        {WM_XLISTCTRL_CHECKBOX_CLICKED, L"WM_XLISTCTRL_CHECKBOX_CLICKED"},
        {WM_XEDIT_KILL_FOCUS, L"WM_XEDIT_KILL_FOCUS"},
        {WM_XEDIT_VK_ESCAPE, L"WM_XEDIT_VK_ESCAPE"},
        {WM_XCOMBOLIST_COMPLETE, L"WM_XCOMBOLIST_COMPLETE"},
        {WM_XCOMBOLIST_VK_ESCAPE, L"WM_XCOMBOLIST_VK_ESCAPE"},
    };
    // RegisterWindowMessageW gives numbers from 0xC000 up, or 0 on failure, so the first check
    // catches a failed registration. Registering the same string again returns the same number, so
    // the second check ties each constant to its exact name.
    for (const auto& [number, name] : messages) {
        EXPECT_GE(number, 0xC000u) << name;
        EXPECT_EQ(number, RegisterWindowMessageW(name)) << name;
    }
}

TEST_F(Operations, InsertItemCreatesOneCellPerColumnWithTheRowColours)
{
    // The live count covers arrays of all lists, so the tests compare it with its value at the
    // start and not with a fixed number.
    const int before = CellArray::LiveCount();
    EXPECT_EQ(list.InsertItem(0, L"a"), 0);
    EXPECT_EQ(list.InsertItem(1, L"b", RGB(1, 2, 3), RGB(4, 5, 6)), 1);
    // This pushes the earlier rows down: the order becomes c, a, b. That is why the coloured row b
    // is read at index 2 further on, and c at index 0.
    EXPECT_EQ(list.InsertItem(0, L"c"), 0); // in front
    // A negative index is refused with -1. The two refused calls must not leave an array behind
    // either: five calls, but three rows and three more live arrays.
    EXPECT_EQ(list.InsertItem(-1, L"d"), -1);
    EXPECT_EQ(list.InsertItem(-5, L"d", 0, 0), -1);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(CellArray::LiveCount(), before + 3);
    EXPECT_EQ(list.GetItemText(0, 0), L"c");

    CellArray* cells = RowCells(list, 2);
    ASSERT_TRUE(cells);
    ASSERT_EQ(cells->Size(), 4);
    EXPECT_EQ(cells->At(0)->crText, RGB(1, 2, 3));
    EXPECT_EQ(cells->At(0)->crBackground, RGB(4, 5, 6));
    // The colours given to InsertItem go to column 0 alone. The other cells start with the system
    // colours, no check box (-1), no editor and no initial choice.
    const CellData& plain = *cells->At(2);
    EXPECT_EQ(plain.crText, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(plain.crBackground, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(plain.nCheckedState, -1);
    EXPECT_EQ(plain.nComboListHeight, 10);
    EXPECT_EQ(plain.nInitialComboSel, -1);
    EXPECT_FALSE(plain.bEdit);
    EXPECT_FALSE(plain.bCombo);
    EXPECT_EQ(RowCells(list, 0)->At(0)->crText, GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(Operations, EveryOperationRefusesRowsAndColumnsOutOfRange)
{
    AddRow(L"avi", L"AVI video", L"Video");
    struct Case {
        int row, column;
    };
    // With one row and four columns the valid cells are row 0, columns 0 to 3. The cases stand
    // just below and just above each limit, and the last is wrong in both.
    const Case cases[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 4}, {7, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_FALSE(list.SetItemText(c.row, c.column, L"x"));
        EXPECT_FALSE(list.SetItemText(c.row, c.column, L"x", 0, 0));
        EXPECT_FALSE(list.SetCheckbox(c.row, c.column, 1));
        EXPECT_EQ(list.GetCheckbox(c.row, c.column), -1);
        EXPECT_FALSE(list.SetEdit(c.row, c.column));
        // All other arguments are valid here, so only the position can be the cause of the
        // refusal.
        EXPECT_FALSE(list.SetComboBox(c.row, c.column, CellCombo::On, &typeNames, 5, 0));
        RECT rc;
        EXPECT_FALSE(list.GetSubItemRect(c.row, c.column, LVIR_BOUNDS, rc));
    }
    EXPECT_FALSE(list.DeleteItem(-1));
    EXPECT_FALSE(list.DeleteItem(1));
    // The refused calls left the row and its text as they were.
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 1), L"avi");
}

TEST_F(Operations, TextsAndColoursOfCells)
{
    AddRow(L"avi", L"AVI video", L"Video");
    EXPECT_TRUE(list.SetItemText(0, 2, L"Audio Video Interleave"));
    EXPECT_EQ(list.GetItemText(0, 2), L"Audio Video Interleave");

    // Colours only (null text); -1 means the system colours.
    EXPECT_TRUE(list.SetItemText(0, 1, nullptr, RGB(200, 0, 0), RGB(0, 0, 200)));
    EXPECT_EQ(list.GetItemText(0, 1), L"avi");
    EXPECT_EQ(RowCells(list, 0)->At(1)->crText, RGB(200, 0, 0));
    EXPECT_EQ(RowCells(list, 0)->At(1)->crBackground, RGB(0, 0, 200));
    // The cell stores the system colours that -1 stands for at the time of the call, not the -1
    // itself, as the next checks show.
    EXPECT_TRUE(list.SetItemText(0, 1, L"mkv", static_cast<COLORREF>(-1), static_cast<COLORREF>(-1)));
    EXPECT_EQ(list.GetItemText(0, 1), L"mkv");
    EXPECT_EQ(RowCells(list, 0)->At(1)->crText, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(RowCells(list, 0)->At(1)->crBackground, GetSysColor(COLOR_WINDOW));
}

TEST_F(Operations, CheckboxesAndEditFlags)
{
    AddRow(L"avi", L"AVI video", L"Video", 1);
    EXPECT_EQ(list.GetCheckbox(0, 0), 1);
    // -1 means that the cell has no check box, which callers must tell apart from 0, an unchecked
    // one.
    EXPECT_EQ(list.GetCheckbox(0, 1), -1);
    EXPECT_TRUE(list.SetCheckbox(0, 0, 0));
    EXPECT_EQ(list.GetCheckbox(0, 0), 0);
    EXPECT_TRUE(list.SetEdit(0, 1));
    EXPECT_TRUE(RowCells(list, 0)->At(1)->bEdit);
    EXPECT_TRUE(parent.messages.empty()); // code changes report nothing
}

TEST_F(Operations, RowsWithoutCellsAnswerLikeMissingCells)
{
    const int row = InsertBareRow(list, L"bare");
    ASSERT_EQ(row, 0);
    EXPECT_EQ(list.GetCheckbox(row, 0), -1);
    EXPECT_FALSE(list.SetCheckbox(row, 0, 1));
    EXPECT_FALSE(list.SetEdit(row, 1));
    EXPECT_FALSE(list.SetComboBox(row, 3, CellCombo::On, &typeNames, 5, 0));
    EXPECT_TRUE(list.SetItemText(row, 1, L"text")); // the list view still holds texts
    EXPECT_EQ(list.GetItemText(row, 1), L"text");
    // Deleting has to cope with a row whose item data holds no array.
    EXPECT_TRUE(list.DeleteItem(row));
}

TEST_F(Operations, ComboCellsTakeTheInitialChoice)
{
    struct Case {
        int initial;
        const wchar_t* shown;
    };
    // typeNames has five elements, so 0 to 4 are valid. -1, 5 and 99 fall back to element 0, both
    // in the text shown and in the stored index: 5 shows "Video" and stores 0.
    const Case cases[] = {{2, L"Playlist"}, {0, L"Video"}, {-1, L"Video"}, {5, L"Video"}, {99, L"Video"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        // Each case gets a new row with an empty type, so the text found afterwards can only come
        // from SetComboBox.
        const int row = AddRow(L"x", L"y", L"");
        EXPECT_TRUE(list.SetComboBox(row, 3, CellCombo::On, &typeNames, 5, c.initial, ComboOrder::AsGiven));
        EXPECT_EQ(list.GetItemText(row, 3), c.shown);
        const CellData& cell = *RowCells(list, row)->At(3);
        EXPECT_TRUE(cell.bCombo);
        // The cell keeps the caller's pointer and makes no copy of the strings, so the vector must
        // outlive the cell's use of it.
        EXPECT_EQ(cell.pStrings, &typeNames);
        EXPECT_EQ(cell.nComboListHeight, 5);
        EXPECT_EQ(cell.nInitialComboSel, c.initial >= 0 && c.initial < 5 ? c.initial : 0);
    }

    // An empty array is accepted and clears the old text, since there is no element to show. A
    // null array is refused.
    std::vector<std::wstring> none;
    const int row = AddRow(L"x", L"y", L"old");
    EXPECT_TRUE(list.SetComboBox(row, 3, CellCombo::On, &none, 5, 0));
    EXPECT_EQ(list.GetItemText(row, 3), L"");
    EXPECT_FALSE(list.SetComboBox(row, 3, CellCombo::On, nullptr, 5, 0));

    // Switching the combo off changes nothing else.
    list.SetItemText(row, 3, L"kept");
    // Index 1 would show "Audio" if the choice were applied; with Off the array and the index
    // leave the text alone.
    EXPECT_TRUE(list.SetComboBox(row, 3, CellCombo::Off, &typeNames, 5, 1));
    EXPECT_FALSE(RowCells(list, row)->At(3)->bCombo);
    EXPECT_EQ(list.GetItemText(row, 3), L"kept");
}

TEST_F(Operations, ComboSortingReordersTheCallersArrayIgnoringCase)
{
    std::vector<std::wstring> choices{L"delta", L"Alpha", L"charlie", L"Bravo"};
    AddRow(L"x", L"y", L"");
    // The index counts in the sorted order: element 1 is "Alpha" before the call and "Bravo" after
    // it, so the sort has to come before the choice is taken.
    EXPECT_TRUE(list.SetComboBox(0, 3, CellCombo::On, &choices, 4, 1, ComboOrder::Sorted));
    // The sort works in place on the caller's vector. Other cells that point to the same vector
    // would see the new order too, and indexes stored for them would then name other strings.
    EXPECT_EQ(choices, (std::vector<std::wstring>{L"Alpha", L"Bravo", L"charlie", L"delta"}));
    EXPECT_EQ(list.GetItemText(0, 3), L"Bravo"); // element 1 after sorting
    EXPECT_TRUE(RowCells(list, 0)->At(3)->bSort);
}

TEST_F(Operations, DeletingRowsFreesTheirCells)
{
    const int before = CellArray::LiveCount();
    for (int i = 0; i < 5; ++i)
        AddRow(L"e" + std::to_wstring(i), L"d", L"t");
    ASSERT_EQ(CellArray::LiveCount(), before + 5);

    // Deleting e2 frees one array and moves the later rows up, so e3 is now row 2 and still has
    // its own texts.
    EXPECT_TRUE(list.DeleteItem(2));
    EXPECT_EQ(CellArray::LiveCount(), before + 4);
    EXPECT_EQ(list.GetItemText(2, 1), L"e3");

    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(CellArray::LiveCount(), before);

    for (int i = 0; i < 3; ++i)
        AddRow(L"e", L"d", L"t");
    // Destroying the parent destroys the list inside it while three rows still exist. Their arrays
    // must be freed by that alone, without a call to DeleteAllItems. It comes last because the
    // list's window is gone afterwards.
    DestroyWindow(parent.hwnd());
    EXPECT_EQ(CellArray::LiveCount(), before);
}

TEST_F(Operations, SelectionAndSubItemRectangles)
{
    for (int i = 0; i < 3; ++i)
        AddRow(L"e", L"d", L"t");
    // -1 means that no row is selected, which is how a filled list starts.
    EXPECT_EQ(list.GetCurSel(), -1);
    list.SetCurSel(1, TRUE);
    EXPECT_EQ(list.GetCurSel(), 1);

    // Column 0 ends where column 1 starts, not at the end of the row.
    RECT first{}, second{};
    ASSERT_TRUE(list.GetSubItemRect(0, 0, LVIR_BOUNDS, first));
    ASSERT_TRUE(list.GetSubItemRect(0, 1, LVIR_BOUNDS, second));
    EXPECT_EQ(first.right, second.left);
    // 60 is the width the fixture gives column 0; the two must change together.
    EXPECT_EQ(first.right - first.left, 60);

    // With column 1 hidden (width 0) column 0 reaches to column 2.
    list.Send(LVM_SETCOLUMNWIDTH, 1, 0);
    RECT third{};
    ASSERT_TRUE(list.GetSubItemRect(0, 0, LVIR_BOUNDS, first));
    ASSERT_TRUE(list.GetSubItemRect(0, 2, LVIR_BOUNDS, third));
    EXPECT_EQ(first.right, third.left);
}

TEST_F(Operations, TheHeaderIsTakenOverOnAttach)
{
    // LVM_GETHEADER names the header window that the list view made itself. The control must wrap
    // that same window, and the wrapper must point back to its list.
    HWND header = reinterpret_cast<HWND>(list.Send(LVM_GETHEADER));
    EXPECT_EQ(list.GetHeaderCtrl().hwnd(), header);
    EXPECT_EQ(list.GetHeaderCtrl().GetListCtrl(), &list);
    EXPECT_EQ(list.GetColumns(), 4);
}

TEST_F(Operations, TheHeaderFollowsWhicheverWayTheListIsAttached)
{
    const auto headerOf = [](HWND list) { return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)); };
    // Through the base class, as the dialog's data exchange attaches controls;
    // the list view makes its header only later.
    const auto addColumn = [](HWND list) {
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH;
        column.cx = 50;
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    };
    HWND h = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 200, 100, parent.hwnd(),
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    CXListCtrl attached;
    // Calling Attach through a base reference shows that taking over the header does not depend on
    // a separate Attach declared in the derived class.
    win::Window& base = attached;
    ASSERT_TRUE(base.Attach(h));
    addColumn(h); // the first message
    ASSERT_TRUE(headerOf(h));
    EXPECT_EQ(attached.GetHeaderCtrl().hwnd(), headerOf(h));

    // Created as a window.
    CXListCtrl created;
    ASSERT_TRUE(created.CreateEx(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 200, 100},
                                 parent.hwnd(), 7));
    addColumn(created.hwnd());
    ASSERT_TRUE(headerOf(created.hwnd()));
    EXPECT_EQ(created.GetHeaderCtrl().hwnd(), headerOf(created.hwnd()));
    EXPECT_EQ(created.GetHeaderCtrl().GetListCtrl(), &created);
    // Both windows are destroyed while their C++ objects still exist, as the locals go only at the
    // end of the test.
    DestroyWindow(h);
    created.DestroyWindow();
}
