#include "text_buffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(AppendBytes, FillsExactlyToCapacityAndRefusesOneMore)
{
    char buffer[6];
    size_t used = 0;
    EXPECT_TRUE(AppendText(buffer, sizeof buffer, &used, "abc"));
    EXPECT_TRUE(AppendText(buffer, sizeof buffer, &used, "de")); // 5 bytes and the NUL
    EXPECT_EQ(std::string(buffer), "abcde");
    EXPECT_FALSE(AppendText(buffer, sizeof buffer, &used, "f"));
    EXPECT_EQ(used, 5u);
    EXPECT_EQ(std::string(buffer), "abcde"); // a refused append leaves the text as it was
    EXPECT_TRUE(AppendText(buffer, sizeof buffer, &used, ""));
}

TEST(AppendBytes, RefusesWhenUsedAlreadyAtOrBeyondCapacity)
{
    char buffer[4] = "abc";
    size_t used = 4;
    EXPECT_FALSE(AppendBytes(buffer, sizeof buffer, &used, "", 0));
    used = 99;
    EXPECT_FALSE(AppendBytes(buffer, sizeof buffer, &used, "x", 1));
}

TEST(AppendDecimal, WritesEveryRangeOfSignedValues)
{
    const struct {
        long value;
        const char* text;
    } cases[] = {
        {0, "0"}, {7, "7"}, {10, "10"}, {2147483647L, "2147483647"}, {-1, "-1"},
        {-2147483647L - 1, "-2147483648"},
    };
    for (const auto& c : cases) {
        char buffer[32];
        size_t used = 0;
        ASSERT_TRUE(AppendDecimal(buffer, sizeof buffer, &used, c.value)) << c.value;
        EXPECT_EQ(std::string(buffer), c.text) << c.value;
    }
    char tiny[3];
    size_t used = 0;
    EXPECT_FALSE(AppendDecimal(tiny, sizeof tiny, &used, 123));
    EXPECT_EQ(used, 0u);
}
