// The list buttons and the keys of the open page. They change the list only.
#include "PageFixture_win.h"

#include "listctrl/XCombo.h"
#include "listctrl/XEdit.h"
#include "win/Handles.h"

#include <functional>
#include <utility>
#include <vector>

using namespace brellin;
using namespace pagetest;

namespace {

using PageCommands = PageFixture;

// The comparison yields a bool, so a check box in a non-zero state adds one to the sum whatever
// its exact value is.
int TickedCount(CMAssosPage& page)
{
    int ticked = 0;
    for (int row = 0; row < page.m_list.GetItemCount(); ++row)
        ticked += page.m_list.GetCheckbox(row, 0) != 0;
    return ticked;
}

// The built-in formats fill rows 0 to 51, so brtv1 sits at row 52 and the two presses of Add make
// rows 53 and 54, 55 in all.
TEST_F(PageCommands, AddAppendsAnUntickedEditableRowAfterTheUserFormats)
{
    dist.WriteSettings("assos_video=brtv1=one\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        Press(*page, kIdAdd);
        Press(*page, kIdAdd);
        ASSERT_EQ(list.GetItemCount(), 55);
        EXPECT_EQ(list.GetItemText(52, 1), L"brtv1");
        for (int row : {53, 54}) {
            EXPECT_EQ(list.GetCheckbox(row, 0), 0);
            EXPECT_EQ(list.GetItemText(row, 1), L"");
            EXPECT_EQ(list.GetItemText(row, 2), L"请输入扩展名和说明并选择类型");
            EXPECT_EQ(list.GetItemText(row, 3), L"视频文件");
        }
        // Add does not select the row it makes. The test therefore has to select row 54 itself, as
        // Delete with nothing selected only brings up a refusal box.
        EXPECT_EQ(list.GetCurSel(), -1);

        // Delete with the second new row selected: one new row remains.
        list.SetItemText(53, 1, L"first");
        list.SetItemText(54, 1, L"second");
        list.SetCurSel(54, TRUE);
        Press(*page, kIdDelete);
        ASSERT_EQ(list.GetItemCount(), 54);
        // Both new rows held the same texts until they were given different names, so "first" at
        // row 53 proves that the selected row went and not merely one of the two.
        EXPECT_EQ(list.GetItemText(53, 1), L"first");
        page->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
}

// Video formats load ahead of audio ones: brtv1 and brtv2 take rows 52 and 53, and brta1 takes row
// 54. Deleting row 53 must move brta1 up into its place together with its own type.
TEST_F(PageCommands, DeleteRemovesAUserFormatLoadedFromTheSettings)
{
    dist.WriteSettings("assos_video=brtv1=one,brtv2=two\nassos_audio=brta1=three\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        ASSERT_EQ(list.GetItemCount(), 55);
        list.SetCurSel(53, TRUE);
        Press(*page, kIdDelete);
        ASSERT_EQ(list.GetItemCount(), 54);
        EXPECT_EQ(list.GetItemText(52, 1), L"brtv1");
        EXPECT_EQ(list.GetItemText(53, 1), L"brta1");
        EXPECT_EQ(list.GetItemText(53, 3), L"音频文件");
        page->EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(boxes.empty());
}

// Rows 0 and 51 are the two ends of the built-in range, where an off-by-one in the check for user
// rows would show.
TEST_F(PageCommands, DeleteRefusesBuiltInRowsAndAnEmptySelection)
{
    struct Case {
        const char* what;
        int selected; // -1: nothing
    } const cases[] = {{"first built-in row", 0}, {"last built-in row", 51}, {"nothing selected", -1}};
    for (const Case& c : cases) {
        // The vector belongs to the fixture and keeps growing from page to page. Without this the
        // second case would find two boxes where one is expected.
        boxes.clear();
        auto page = MakePage();
        RunPage(*page, [&] {
            if (c.selected >= 0)
                page->m_list.SetCurSel(c.selected, TRUE);
            Press(*page, kIdDelete);
            EXPECT_EQ(page->m_list.GetItemCount(), 52) << c.what;
            EXPECT_EQ(page->m_list.GetItemText(51, 1), L"swf") << c.what;
            page->EndDialog(IDCANCEL);
        });
        // This has to be an ASSERT, because the lines after it index boxes[0], which does not
        // exist when no box came up.
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, L"不能删除默认格式!") << c.what;
        EXPECT_EQ(boxes[0].caption, L"文件关联") << c.what;
    }
}

// The list mixes three kinds of row: built-in formats up to row 51, formats from the settings at
// 52 and 53, and a freshly added one at 54. All and None must reach every one of them.
TEST_F(PageCommands, AllNoneAndVideoTickRowsOfEveryKind)
{
    dist.WriteSettings("assos_video=brtv1=one\nassos_playlist=brtp1=two\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        Press(*page, kIdAdd);
        const int rows = list.GetItemCount();
        ASSERT_EQ(rows, 55);

        Press(*page, kIdAll);
        EXPECT_EQ(TickedCount(*page), rows);
        Press(*page, kIdNone);
        EXPECT_EQ(TickedCount(*page), 0);

        // Video starts from a fully ticked list, so it has to clear rows as well as tick them.
        // From an empty list, a command that only added ticks would pass.
        Press(*page, kIdAll);
        Press(*page, kIdVideo);
        for (int row = 0; row < rows; ++row) {
            // Video does not go by the Type cell. Row 52 comes from assos_video and the added row
            // 54 starts with the video type, yet both must end up clear, as must "m3u" at row 48.
            const bool video = row < 32 || row == 50; // the video formats and "pls"
            EXPECT_EQ(list.GetCheckbox(row, 0), video ? 1 : 0) << row;
        }
        EXPECT_EQ(list.GetItemText(50, 1), L"pls");
        EXPECT_EQ(list.GetItemText(48, 1), L"m3u");
        page->EndDialog(IDCANCEL);
    });
}

// Counts the WM_PAINT messages that reach one window, from a procedure
// installed above everything else on it.
class PaintCounter {
public:
    explicit PaintCounter(HWND hwnd) : m_hwnd(hwnd)
    {
        // Set before the procedure is installed, because Proc reads the pointer on each message
        // and does not test it for null.
        s_self = this;
        m_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    }
    // The window gets its old procedure back first and the pointer is cleared second; the other
    // way round, a message in between would reach Proc with a null s_self. A procedure installed
    // on top of this one later would be lost here, so counters must be removed in reverse order.
    ~PaintCounter()
    {
        SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        s_self = nullptr;
    }
    int paints = 0;

private:
    // Every message is passed on, WM_PAINT included, so that the list still validates itself. A
    // swallowed paint would leave the update region in place, and Windows would keep asking for
    // it.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_PAINT)
            ++s_self->paints;
        return CallWindowProcW(s_self->m_previous, hwnd, msg, wp, lp);
    }
    // A window procedure gets no context of its own, so Proc finds the counter through this one
    // pointer. Only one PaintCounter may therefore exist at a time.
    static inline PaintCounter* s_self = nullptr;
    HWND m_hwnd;
    // SetWindowLongPtrW may return a special handle in place of a real address, which is why this
    // is called through CallWindowProcW and never directly.
    WNDPROC m_previous;
};

TEST_F(PageCommands, EveryListCommandAndAssociatePaintTheListOnce)
{
    dist.AddPlayer();
    auto page = MakePage();
    RunPage(*page, [&] {
        // The first paints of the page must be over before counting starts, or they would be
        // charged to the first command.
        UpdateWindow(page->hwnd());
        PumpPending();
        PaintCounter counter(page->m_list.hwnd());
        // All and None come a second time after Add, when the list has one more row than at the
        // start.
        for (int id : {kIdAll, kIdNone, kIdVideo, kIdAdd, kIdAll, kIdNone}) {
            counter.paints = 0;
            Press(*page, id);
            PumpPastTimers(testsupport::kControlTimerMs); // every paint the command caused, also from timers
            EXPECT_EQ(counter.paints, 1) << "command " << id;
        }
        counter.paints = 0;
        page->WriteAssociations();
        PumpPastTimers(testsupport::kControlTimerMs);
        // The last command was None, so the associations are written with no row ticked and there
        // may be nothing to redraw. No paint is as good as one here, unlike for the commands
        // above.
        EXPECT_LE(counter.paints, 1);
        page->EndDialog(IDCANCEL);
    });
}

TEST_F(PageCommands, EnterDoesNotAssociate)
{
    dist.AddPlayer();
    auto page = MakePage();
    const INT_PTR result = RunPage(*page, [&] {
        // With a row ticked, an Enter that did trigger Associate would have something to register,
        // and the missing key then means something.
        page->m_list.SetCheckbox(3, 0, 1); // avi
        SetFocus(page->m_list.hwnd());
        PostKey(page->m_list.hwnd(), VK_RETURN);
        PumpPending();
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.avi"));
        // The same Enter on the Associate button itself is no click either.
        SetFocus(GetDlgItem(page->hwnd(), kIdAssociate));
        PostKey(GetDlgItem(page->hwnd(), kIdAssociate), VK_RETURN);
        PumpPending();
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.avi"));
        page->EndDialog(IDOK + 100);
    });
    EXPECT_EQ(result, IDOK + 100); // still open after Enter
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PageCommands, EscapeClosesThePage)
{
    auto page = MakePage();
    const INT_PTR result = RunPage(*page, [&] {
        SetFocus(page->m_list.hwnd());
        PostKey(page->m_list.hwnd(), VK_ESCAPE);
        // The page's own loop takes the key from here.
    });
    // Were Escape ignored, the watchdog timer would record a failure and end the page after two
    // minutes, so the test cannot hang.
    EXPECT_EQ(result, IDCANCEL);
}

// Enter and Escape in a cell's edit box end the edit, not the page.
TEST_F(PageCommands, EnterAndEscapeInACellEditorStayWithTheEditor)
{
    dist.WriteSettings("assos_video=brtv1=one\n");
    auto page = MakePage();
    const INT_PTR result = RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        list.StartEdit(52, 1);
        ASSERT_NE(list.GetEdit(), nullptr);
        HWND edit = list.GetEdit()->hwnd();
        SetWindowTextW(edit, L"brtx");
        PostKey(edit, VK_RETURN);
        // The key was only posted, so the text arrives in the cell some messages later and has to
        // be waited for.
        EXPECT_TRUE(WaitFor([&] { return list.GetItemText(52, 1) == L"brtx"; }, "the edit to be written"));

        list.StartEdit(52, 2);
        ASSERT_NE(list.GetEdit(), nullptr);
        // The second edit needs its own handle, since the wait below ends when exactly this window
        // is destroyed.
        edit = list.GetEdit()->hwnd();
        SetWindowTextW(edit, L"thrown away");
        PostKey(edit, VK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(edit); }, "the edit box to go"));
        // The cell keeps the "one" from the settings line, so Escape has dropped the text typed
        // over it.
        EXPECT_EQ(list.GetItemText(52, 2), L"one");
        // Left to the page's own loop: an Escape that reached the page would
        // have ended it before this.
        PostMessageW(page->hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(result, IDOK);
    // The row's extension was brtx by the time the page closed, so an association set off by Enter
    // would have appeared under that name.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"mplayer.brtx"));
}

// A click on a user row's cell opens its editor at once; the next click, meant
// for something else, must end the edit and do its own work as well.
TEST_F(PageCommands, TheClickThatEndsACellEditAlsoDoesItsWork)
{
    struct Case {
        const char* what;
        // The function writes the window to click into its second parameter and returns a point in
        // that window's client coordinates, the form ClickAt takes.
        std::function<POINT(CMAssosPage&, HWND&)> target; // the second click: point and window
        std::function<void(CMAssosPage&)> check;
    } const cases[] = {
        {"Delete removes the edited row",
         [](CMAssosPage& page, HWND& w) { w = GetDlgItem(page.hwnd(), kIdDelete); return ControlCenter(page, kIdDelete); },
         [](CMAssosPage& page) {
             // Of 54 rows the edited one, 53, must go. The remaining brtv1 at row 52 shows that
             // the click did not delete its neighbour.
             ASSERT_EQ(page.m_list.GetItemCount(), 53);
             EXPECT_EQ(page.m_list.GetItemText(52, 1), L"brtv1");
         }},
        {"a check box toggles",
         [](CMAssosPage& page, HWND& w) { w = page.m_list.hwnd(); return CellCenter(page, 50, 0); },
         [](CMAssosPage& page) { EXPECT_EQ(page.m_list.GetCheckbox(50, 0), 1); }},
        {"All ticks every row",
         [](CMAssosPage& page, HWND& w) { w = GetDlgItem(page.hwnd(), kIdAll); return ControlCenter(page, kIdAll); },
         [](CMAssosPage& page) { EXPECT_EQ(TickedCount(page), 54); }},
        {"a row is selected",
         [](CMAssosPage& page, HWND& w) { w = page.m_list.hwnd(); return CellCenter(page, 48, 2); },
         [](CMAssosPage& page) { EXPECT_EQ(page.m_list.GetCurSel(), 48); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dist.WriteSettings("assos_video=brtv1=one,brtv2=two\n");
        auto page = MakePage();
        RunPage(*page, [&] {
            CXListCtrl& list = page->m_list;
            // This one click both selects row 53 and opens the editor, and every case starts from
            // that state.
            ClickAt(list.hwnd(), CellCenter(*page, 53, 2));
            ASSERT_NE(list.GetEdit(), nullptr);
            ASSERT_EQ(list.GetCurSel(), 53);
            SetWindowTextW(list.GetEdit()->hwnd(), L"typed");
            HWND window = nullptr;
            // The point is worked out only now, with the editor open. CellCenter may scroll the
            // list, and a point taken earlier could then lie on another row.
            const POINT point = c.target(*page, window);
            ClickAt(window, point);
            EXPECT_EQ(list.GetEdit(), nullptr);
            c.check(*page);
            // After the Delete case only 53 rows are left and row 53 no longer exists. In the
            // other cases the text typed before the second click must have been kept.
            if (list.GetItemCount() == 54) {
                EXPECT_EQ(list.GetItemText(53, 2), L"typed");
            }
            page->EndDialog(IDCANCEL);
        });
        EXPECT_TRUE(boxes.empty());
    }
}

// The new row is the last; it is scrolled into view, fully below the header.
TEST_F(PageCommands, AddShowsTheNewRow)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        UpdateWindow(page->hwnd());
        for (int added = 1; added <= 2; ++added) {
            Press(*page, kIdAdd);
            PumpPending();
            // Row 51 is the last built-in one, so the two rounds look at rows 52 and 53.
            const int row = 51 + added;
            const int top = static_cast<int>(list.Send(LVM_GETTOPINDEX));
            const int perPage = static_cast<int>(list.Send(LVM_GETCOUNTPERPAGE));
            EXPECT_LE(top, row) << added;
            // The count per page covers fully visible rows only, so the comparison is strict. With
            // top 40 and 12 rows per page, rows 40 to 51 are in full view and row 52 is not.
            EXPECT_LT(row, top + perPage) << added;
            RECT cell{}, client{}, header{};
            list.GetSubItemRect(row, 1, LVIR_BOUNDS, cell);
            GetClientRect(list.hwnd(), &client);
            GetWindowRect(reinterpret_cast<HWND>(list.Send(LVM_GETHEADER)), &header);
            // The header lies over the top of the list's client area. Its rectangle is in screen
            // coordinates, so only its height is used, as the lowest client y a visible cell may
            // start at.
            EXPECT_GE(cell.top, header.bottom - header.top) << added;
            EXPECT_LE(cell.bottom, client.bottom) << added;
        }
        EXPECT_EQ(list.GetCurSel(), -1);
        page->EndDialog(IDCANCEL);
    });
}

// Choosing a type keeps the page the active window: its title stays active.
TEST_F(PageCommands, TheTypeChoiceLeavesThePageActive)
{
    dist.WriteSettings("assos_video=brtv1=one\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        SetForegroundWindow(page->hwnd());
        PumpPending();
        ASSERT_EQ(GetActiveWindow(), page->hwnd());
        ClickAt(page->m_list.hwnd(), CellCenter(*page, 52, 3));
        ASSERT_NE(page->m_list.GetCombo(), nullptr);
        // The focus must be in the box while the active window is still the page. Both hold
        // together only if showing the box did not activate a window of its own.
        EXPECT_EQ(GetActiveWindow(), page->hwnd());
        EXPECT_EQ(GetFocus(), page->m_list.GetCombo()->hwnd());
        page->EndDialog(IDCANCEL);
    });
}

// The colours of a selected row, with and without the focus, go with the
// selection, to the list's left edge.
TEST_F(PageCommands, ASelectionLeavesNoColourBehind)
{
    dist.WriteSettings("assos_video=brtv1=one,brtv2=two\n");
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        // Reads the two leftmost pixels at half the row's height, after pending paints are done.
        // The row must be in view: GetPixel gives CLR_INVALID for a point outside the clipping
        // region, which matches neither colour.
        const auto leftEdge = [&](int row) {
            UpdateWindow(list.hwnd());
            RECT cell{};
            list.GetSubItemRect(row, 0, LVIR_BOUNDS, cell);
            win::WindowDC dc(list.hwnd());
            return std::vector<COLORREF>{GetPixel(dc.get(), 0, (cell.top + cell.bottom) / 2),
                                         GetPixel(dc.get(), 1, (cell.top + cell.bottom) / 2)};
        };
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        ClickAt(list.hwnd(), CellCenter(*page, 52, 3)); // selects, the Type choice takes the focus
        ClickAt(list.hwnd(), CellCenter(*page, 53, 2)); // another row, its edit box takes the focus
        ASSERT_NE(list.GetEdit(), nullptr);
        EXPECT_EQ(leftEdge(52), (std::vector<COLORREF>{window, window}));
        ClickAt(list.hwnd(), CellCenter(*page, 47, 2)); // a built-in row, the list keeps the focus
        ASSERT_EQ(list.GetCurSel(), 47);
        EXPECT_EQ(leftEdge(53), (std::vector<COLORREF>{window, window}));
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        // The selected row must show the highlight at the same two pixels, which proves that the
        // earlier readings could have caught a leftover.
        EXPECT_EQ(leftEdge(47), (std::vector<COLORREF>{highlight, highlight}));
        page->EndDialog(IDCANCEL);
    });
}

// The band between the header and the first row shown holds no part of the
// row scrolled away above: each of its pixel lines is of one colour, after Add
// (which scrolls to the new row) and after scrolling by a row either way.
TEST_F(PageCommands, NoRowShowsBetweenTheHeaderAndTheFirstRow)
{
    auto page = MakePage();
    RunPage(*page, [&] {
        CXListCtrl& list = page->m_list;
        // Returns the y of each pixel line in the band that holds more than one colour, so a
        // failure prints which lines they are. If the first row starts right at the header, the
        // band is empty and so is the result.
        const auto mixedLines = [&] {
            UpdateWindow(list.hwnd());
            RECT header{};
            GetWindowRect(reinterpret_cast<HWND>(list.Send(LVM_GETHEADER)), &header);
            // A count of 2 makes the call treat the rectangle as its two corner points, turning
            // both from screen into client coordinates.
            MapWindowPoints(nullptr, list.hwnd(), reinterpret_cast<POINT*>(&header), 2);
            // LVM_GETITEMRECT reads the wanted part of the item from the left field before it
            // overwrites the rectangle.
            RECT first{LVIR_BOUNDS, 0, 0, 0};
            list.Send(LVM_GETITEMRECT, list.Send(LVM_GETTOPINDEX), reinterpret_cast<LPARAM>(&first));
            EXPECT_LE(header.bottom, first.top);
            win::WindowDC dc(list.hwnd());
            std::vector<int> mixed;
            for (int y = header.bottom; y < first.top; ++y) {
                const COLORREF left = GetPixel(dc.get(), first.left, y);
                for (int x = first.left; x < first.right; ++x) {
                    if (GetPixel(dc.get(), x, y) != left) {
                        mixed.push_back(y);
                        break;
                    }
                }
            }
            return mixed;
        };
        UpdateWindow(page->hwnd());
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"Add", [&] { Press(*page, kIdAdd); }},
            {"second Add", [&] { Press(*page, kIdAdd); }},
            {"row up", [&] { list.Send(WM_VSCROLL, SB_LINEUP, 0); }},
            {"row down", [&] { list.Send(WM_VSCROLL, SB_LINEDOWN, 0); }},
        };
        // The order matters: the Adds scroll the list down to its end, and only then is there a
        // row above to scroll up to.
        for (const auto& [name, step] : steps) {
            step();
            PumpPending();
            EXPECT_EQ(mixedLines(), std::vector<int>{}) << name;
            // The first check sees what the step itself left on the screen, including pixels moved
            // by scrolling. This one forces a full repaint with erasing, so that a fault in the
            // drawing is caught as well.
            InvalidateRect(list.hwnd(), nullptr, TRUE);
            EXPECT_EQ(mixedLines(), std::vector<int>{}) << name << ", painted afresh";
        }
        page->EndDialog(IDCANCEL);
    });
}

} // namespace
