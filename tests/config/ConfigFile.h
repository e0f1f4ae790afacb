/*
 * Gives each test a directory of its own, named after its suite and test, so that tests do not
 * share files. SetUp clears leftovers but does not create m_path, which leaves a test free to
 * write it, make it a directory or do without. A derived fixture must call SetUp before using
 * either path.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "config/Config.h"

// A scratch "pz.ini" in the temporary directory, removed afterwards.
class ConfigFile : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() / ("brellin-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_path = m_dir / "pz.ini";
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    void Write(const std::string& bytes)
    {
        // Binary mode keeps "\n" from becoming "\r\n" on Windows.
        std::ofstream out(m_path, std::ios::binary);
        out << bytes;
    }
    std::optional<std::wstring> Value(const brellin::CMConfig& config, const wchar_t* key)
    {
        std::wstring v;
        return config.GetValue(key, v) ? std::optional(v) : std::nullopt;
    }

    std::filesystem::path m_dir;
    std::filesystem::path m_path;
};
