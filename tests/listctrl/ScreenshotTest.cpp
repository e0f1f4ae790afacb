// Not a check: with BRELLIN_LIST_SHOT=<folder> set, saves pictures of a filled
// list with an open edit box and with an open drop-down, to look at.
#include "ListFixture.h"

#include "listctrl/XCombo.h"
#include "win/Handles.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The screen area rc as a 24-bit BMP file.
void SaveScreen(const RECT& rc, const std::string& path)
{
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    win::WindowDC screen(nullptr);
    win::UniqueMemDC dc(CreateCompatibleDC(screen.get()));
    win::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    {
        win::SelectObjectScope keep(dc.get(), bitmap.get());
        BitBlt(dc.get(), 0, 0, width, height, screen.get(), rc.left, rc.top, SRCCOPY);
    }
    BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const int stride = (width * 3 + 3) & ~3;
    std::vector<char> pixels(static_cast<size_t>(stride) * height);
    GetDIBits(dc.get(), bitmap.get(), 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(info) + pixels.size()), 0, 0,
                          sizeof(BITMAPFILEHEADER) + sizeof(info)};
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&file, sizeof(file), 1, f);
        std::fwrite(&info, sizeof(info), 1, f);
        std::fwrite(pixels.data(), 1, pixels.size(), f);
        std::fclose(f);
    }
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
        const int row = list.InsertItem(list.GetItemCount(), L"", GetSysColor(COLOR_WINDOWTEXT), r.color);
        list.SetCheckbox(row, 0, r.checked);
        for (int column = 1; column < 4; ++column) {
            const wchar_t* text = column == 1 ? r.ext : column == 2 ? r.description : r.type;
            list.SetItemText(row, column, text, GetSysColor(COLOR_WINDOWTEXT), r.color);
        }
    }
    for (int i = 0; i < 2; ++i) {
        const int row = AddRow(L"xyz" + std::to_wstring(i), L"My own format", L"", i);
        list.SetEdit(row, 1);
        list.SetEdit(row, 2);
        list.SetComboBox(row, 3, TRUE, &typeNames, 5, i + 1, FALSE);
    }
    list.SetCurSel(2, TRUE);
    PumpFor(100);

    RECT area{};
    GetWindowRect(parent.hwnd(), &area);
    area.bottom += 120;
    const std::string base = std::string(folder) + "/";
    SaveScreen(area, base + "list-selected.bmp");

    Click(listHwnd(), CellPoint(5, 2));
    PumpFor(100);
    SaveScreen(area, base + "list-edit.bmp");
    Key(edit(), VK_RETURN);

    Click(listHwnd(), CellPoint(6, 3));
    ASSERT_TRUE(PumpUntil([] { return FindCombo() != nullptr; }));
    PumpFor(100);
    RECT face{};
    GetClientRect(FindCombo(), &face);
    Click(FindCombo(), POINT{face.right - 5, face.bottom / 2});
    PumpFor(200);
    SaveScreen(area, base + "list-dropdown.bmp");
}
