// The demo icon files must behave like a distribution's: the tool names icons
// as "<library>,<code>" with codes 0..38, and Explorer resolves them through
// ExtractIconEx, which counts icon groups in id order.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "win/Handles.h"

namespace {

// Indexes count from zero, so this is also the first index past the last icon.
constexpr int kIconCodes = 39;

std::wstring TestDir()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path);
    // Keeps the trailing backslash, so file names can be appended directly. Without a backslash
    // rfind gives npos, npos + 1 wraps to 0, and the result is empty.
    return dir.substr(0, dir.rfind(L'\\') + 1);
}

int IconWidth(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return 0;
    // GetIconInfo creates both bitmaps for the caller, who has to delete them; the two owners do
    // so on return.
    win::UniqueBitmap mask(info.hbmMask);
    win::UniqueBitmap colour(info.hbmColor);
    BITMAP bm{};
    // A black and white icon has no colour bitmap, so its mask gives the width. The mask of such
    // an icon is twice as high, but not wider.
    GetObjectW(colour ? colour.get() : mask.get(), sizeof bm, &bm);
    return bm.bmWidth;
}

class IconLibraryTest : public testing::TestWithParam<const wchar_t*> {
protected:
    std::wstring Path() const { return TestDir() + GetParam(); }
};

TEST_P(IconLibraryTest, LoadsAsModule)
{
    win::UniqueModule module(LoadLibraryW(Path().c_str()));
    EXPECT_TRUE(module) << "error " << GetLastError();
}

TEST_P(IconLibraryTest, HasOneIconPerCode)
{
    // With index -1 and no arrays the call extracts nothing and returns the number of icons in the
    // file.
    EXPECT_EQ(ExtractIconExW(Path().c_str(), -1, nullptr, nullptr, 0), static_cast<UINT>(kIconCodes));
}

TEST_P(IconLibraryTest, EveryCodeGivesLargeAndSmallIcon)
{
    for (int code = 0; code < kIconCodes; ++code) {
        win::UniqueIcon large, small;
        ExtractIconExW(Path().c_str(), code, large.put(), small.put(), 1);
        // Stops at the first code without icons, as the width checks below need both handles.
        ASSERT_TRUE(large && small) << "code " << code;
        EXPECT_EQ(IconWidth(large.get()), GetSystemMetrics(SM_CXICON)) << "code " << code;
        EXPECT_EQ(IconWidth(small.get()), GetSystemMetrics(SM_CXSMICON)) << "code " << code;
    }
}

TEST_P(IconLibraryTest, NoIconPastTheLastCode)
{
    win::UniqueIcon large;
    // Index 39 follows the last code, 38. The handle must stay empty, which also rules out extra
    // icons in the file.
    ExtractIconExW(Path().c_str(), kIconCodes, large.put(), nullptr, 1);
    EXPECT_FALSE(large);
}

INSTANTIATE_TEST_SUITE_P(Demo, IconLibraryTest, testing::Values(L"micons.dll", L"skin\\micons2.dll"));

TEST(FormatIconTest, AviIconLoadsAtEverySize)
{
    const std::wstring path = TestDir() + L"icons\\avi.ico";
    for (int size : {16, 32, 48}) {
        // Loading from a file takes no module, only the path and LR_LOADFROMFILE. The size asked
        // for is the size that the icon must then report.
        win::UniqueIcon icon(static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE)));
        ASSERT_TRUE(icon) << "size " << size;
        EXPECT_EQ(IconWidth(icon.get()), size);
    }
}

} // namespace
