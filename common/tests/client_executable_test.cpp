#include "corvenu.h"
#include "heap_bytes.h"
#include "test_allocator.h"

#include <gtest/gtest.h>

#include <string>

TEST(BuildClientExecutable, AppendsTheSuffixToTheFolderAsItStands)
{
    const struct {
        const char* folder;
        const char* executable;
    } cases[] = {
        {"C:\\Mail", "C:\\Mail\\corvenu.exe"},
        {"C:\\Mail\\", "C:\\Mail\\\\corvenu.exe"}, // nothing is normalised
        {"", "\\corvenu.exe"},
        {"C:\\Program Files\\Corvenu", "C:\\Program Files\\Corvenu\\corvenu.exe"},
    };
    for (const auto& c : cases) {
        char* text = BuildClientExecutable(c.folder);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), c.executable);
        FreeBytes(text);
    }
}

TEST(BuildClientExecutable, GivesNullWhenNoMemory)
{
    FailAllocationsFrom(1);
    EXPECT_EQ(BuildClientExecutable("C:\\Mail"), nullptr);
    FailAllocationsFrom(0);
    EXPECT_EQ(LiveAllocations(), 0u);
}
