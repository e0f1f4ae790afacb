// Not a check: with BRELLIN_LIST_SHOT=<folder> set, saves pictures of a filled
// list with an open edit box and with an open drop-down, to look at.
#include "ListFixture.h"

#include "listctrl/XCombo.h"
#include "tests/support/ScreenPicture_win.h"

#include <cstdlib>
#include <string>

namespace {

void SaveScreen(const RECT& rc, const std::string& path)
{
    // Widens the path one char at a time, which gives the right name for plain ASCII paths.
    SaveScreenPicture(rc, std::wstring(path.begin(), path.end()));
}

} // namespace

using Screenshot = ListFixture;

TEST_F(Screenshot, FilledListWithEditors)
{
    const char* folder = std::getenv("BRELLIN_LIST_SHOT");
    if (!folder)
        GTEST_SKIP() << "set BRELLIN_LIST_SHOT to a folder to get the pictures";
    struct Row {
        const wchar_t *ext, *description, *type;
        COLORREF color;
        int checked;
    };
    const Row rows[] = {
        {L"avi", L"AVI video", L"Video", RGB(255, 255, 230), 1},
        {L"mkv", L"Matroska video", L"Video", RGB(255, 255, 230), 0},
        {L"mp3", L"MPEG layer 3 audio", L"Audio", RGB(230, 255, 230), 1},
        {L"m3u", L"Playlist", L"Playlist", RGB(230, 240, 255), 0},
        {L"swf", L"Flash movie with a description far too long for its column", L"Flash", RGB(255, 235, 235), 1},
    };
    for (const Row& r : rows) {
        // InsertItem colours column 0 only, so the loop below passes the row's colour again for
        // each of the other columns.
        const int row = list.InsertItem(list.GetItemCount(), L"", GetSysColor(COLOR_WINDOWTEXT), r.color);
        list.SetCheckbox(row, 0, r.checked);
        for (int column = 1; column < 4; ++column) {
            const wchar_t* text = column == 1 ? r.ext : column == 2 ? r.description : r.type;
            list.SetItemText(row, column, text, GetSysColor(COLOR_WINDOWTEXT), r.color);
        }
    }
    // These become rows 5 and 6, the ones clicked below. The choice i + 1 shows "Audio" and
    // "Playlist", and i also sets the check box, so the second row is checked.
    for (int i = 0; i < 2; ++i) {
        const int row = AddRow(L"xyz" + std::to_wstring(i), L"My own format", L"", i);
        list.SetEdit(row, 1);
        list.SetEdit(row, 2);
        list.SetComboBox(row, 3, CellCombo::On, &typeNames, 5, i + 1, ComboOrder::AsGiven);
    }
    list.SetCurSel(2, TRUE);
    PumpUntilIdle();

    RECT area{};
    GetWindowRect(parent.hwnd(), &area);
    // Takes in 120 pixels below the parent, where an open drop-down can reach past its edge.
    area.bottom += 120;
    const std::string base = std::string(folder) + "/";
    SaveScreen(area, base + "list-selected.bmp");

    Click(listHwnd(), CellPoint(5, 2));
    ASSERT_TRUE(WAIT_FOR(edit() != nullptr));
    PumpUntilIdle();
    SaveScreen(area, base + "list-edit.bmp");
    // Ends the edit before the next click, so the later picture shows the drop-down alone.
    Key(edit(), VK_RETURN);

    Click(listHwnd(), CellPoint(6, 3));
    ASSERT_TRUE(WAIT_FOR(FindCombo() != nullptr));
    PumpPastTimers(testsupport::kControlTimerMs); // the box's drawing lock ends
    RECT face{};
    GetClientRect(FindCombo(), &face);
    // Five pixels from the right edge hits the box's drop-down button. The picture waits until the
    // list reports itself dropped, otherwise it could show the closed box.
    Click(FindCombo(), POINT{face.right - 5, face.bottom / 2});
    ASSERT_TRUE(WAIT_FOR(list.GetCombo() && list.GetCombo()->IsDropped()));
    PumpUntilIdle();
    SaveScreen(area, base + "list-dropdown.bmp");
}
