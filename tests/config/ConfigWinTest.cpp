#include <windows.h>

#include <cstdlib>

#include "tests/config/ConfigFile.h"
#include "win/Handles.h"

using namespace brellin;

TEST_F(ConfigFile, LoadsWhileAnotherProgramHoldsTheFileOpenForWriting)
{
    Write("assos_rightmenu=no\r\n");
    win::UniqueFile writer(CreateFileW(m_path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    CMConfig config;
    config.Load(m_path.wstring());
    EXPECT_EQ(Value(config, L"assos_rightmenu"), L"no");
}

TEST_F(ConfigFile, FileLockedAgainstReadersGivesNoEntries)
{
    Write("assos_rightmenu=no\r\n");
    win::UniqueFile writer(CreateFileW(m_path.wstring().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    CMConfig config;
    config.Load(m_path.wstring());
    EXPECT_TRUE(config.Entries().empty());
}

// Runs only where the environment gives Wine a Chinese locale: the ctest test
// config_tests_gbk sets BRELLIN_EXPECT_ACP=936 together with LC_ALL.
class ConfigAnsi : public ConfigFile {
protected:
    void SetUp() override
    {
        const char* expected = std::getenv("BRELLIN_EXPECT_ACP");
        if (!expected)
            GTEST_SKIP() << "needs a Chinese ANSI code page";
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
        ConfigFile::SetUp();
    }
};

TEST_F(ConfigAnsi, GbkFileDecodesBeforeLowerCasing)
{
    // 视频文件 in GBK; 丄 (81 41) has an "A" as its second byte, which must not
    // be lowered to "a" before the line is decoded.
    Write("[Tavrin]\r\n"
          "Assos_Video=MKV2=\xCA\xD3\xC6\xB5\xCE\xC4\xBC\xFE,x=\x81\x41\r\n"
          "\xCE\xC4\xBC\xFE=\xD3\xB0\xC6\xAC\r\n");
    CMConfig config;
    config.Load(m_path.wstring());
    EXPECT_EQ(Value(config, L"assos_video"), L"mkv2=视频文件,x=丄");
    EXPECT_EQ(Value(config, L"文件"), L"影片");
}
