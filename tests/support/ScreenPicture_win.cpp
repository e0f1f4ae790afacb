/*
 * Copies a screen rectangle into a bitmap, reads it back as 24-bit rows and writes those after the
 * two BMP headers. An empty or inverted rectangle writes no file.
 */
#include "tests/support/ScreenPicture_win.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "win/Handles.h"

void SaveScreenPicture(const RECT& rc, const std::wstring& path)
{
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0)
        return;
    win::WindowDC screen(nullptr);
    win::UniqueMemDC dc(CreateCompatibleDC(screen.get()));
    win::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    {
        // The scope ends before GetDIBits, which needs the bitmap not selected into a device
        // context.
        win::SelectObjectScope keep(dc.get(), bitmap.get());
        BitBlt(dc.get(), 0, 0, width, height, screen.get(), rc.left, rc.top, SRCCOPY);
    }
    // A positive height means the rows run from the bottom up.
    BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<char> pixels(static_cast<size_t>(stride) * height);
    GetDIBits(dc.get(), bitmap.get(), 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(info) + pixels.size()), 0, 0,
                          sizeof(BITMAPFILEHEADER) + sizeof(info)};
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}
