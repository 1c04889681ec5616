#include "version_block.h"

#include <gtest/gtest.h>

void ExpectVersionBlock(const std::string& path, const ExpectedVersionBlock& expected)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_NE(size, 0u) << path << " has no version block";
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data())) << path;

    const DWORD* v = expected.version;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length)) << path;
    EXPECT_EQ(fixed->dwFileVersionMS, v[0] << 16 | v[1]) << path;
    EXPECT_EQ(fixed->dwFileVersionLS, v[2] << 16 | v[3]) << path;
    EXPECT_EQ(fixed->dwProductVersionMS, v[0] << 16 | v[1]) << path;
    EXPECT_EQ(fixed->dwProductVersionLS, v[2] << 16 | v[3]) << path;
    EXPECT_EQ(fixed->dwFileType, expected.fileType) << path;
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32)) << path;
    EXPECT_EQ(fixed->dwFileFlags, 0u) << path;

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length))
        << path;
    ASSERT_EQ(length, 4u) << path << ": one language and code page pair";
    EXPECT_EQ(translation[0], 0x0411) << path;
    EXPECT_EQ(translation[1], 1200) << path;

    const std::string version = std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) +
                                ", " + std::to_string(v[3]);
    std::vector<std::pair<std::string, std::string>> strings = expected.strings;
    strings.emplace_back("FileVersion", version);
    strings.emplace_back("ProductVersion", version);
    for (const auto& s : strings) {
        char* text = nullptr;
        const std::string query = "\\StringFileInfo\\041104b0\\" + s.first;
        ASSERT_TRUE(VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
            << path << ": " << s.first << " is missing";
        EXPECT_EQ(std::string(text != nullptr ? text : ""), s.second) << path << ": " << s.first;
    }
}
