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

TEST(AppendHex, WritesTheLastDigitsUppercaseMostSignificantFirst)
{
    const struct {
        uintptr_t value;
        size_t digits;
        const char* text;
    } cases[] = {
        {0x00, 2, "00"},
        {0x0A, 2, "0A"},
        {0xF0, 2, "F0"},
        {0x7F, 2, "7F"},
        {0xABC, 2, "BC"}, // only the last digits
        {0x1234, 0, ""},
        {0x12345678, 8, "12345678"},
        {0x1, 20, "00000000000000000001"}, // more digits than the value has: leading zeros
    };
    for (const auto& c : cases) {
        char buffer[32] = "x";
        size_t used = 1;
        ASSERT_TRUE(AppendHex(buffer, sizeof buffer, &used, c.value, c.digits)) << c.text;
        EXPECT_EQ(std::string(buffer), std::string("x") + c.text);
        EXPECT_EQ(used, 1 + c.digits) << c.text;
    }
    // A whole address, as a diagnostic line names one.
    char address[2 * sizeof(uintptr_t) + 1];
    size_t used = 0;
    ASSERT_TRUE(AppendHex(address, sizeof address, &used, UINTPTR_MAX - 0x10, 2 * sizeof(uintptr_t)));
    EXPECT_EQ(std::string(address), std::string(2 * sizeof(uintptr_t) - 2, 'F') + "EF");
}

TEST(AppendHex, RefusesDigitsThatDoNotFitWithTheNul)
{
    char buffer[4] = "%";
    size_t used = 1;
    EXPECT_TRUE(AppendHex(buffer, sizeof buffer, &used, 0x2F, 2));
    EXPECT_EQ(std::string(buffer), "%2F");
    EXPECT_FALSE(AppendHex(buffer, sizeof buffer, &used, 0x2, 1));
    EXPECT_EQ(used, 3u);
    EXPECT_EQ(std::string(buffer), "%2F");
    used = 99;
    EXPECT_FALSE(AppendHex(buffer, sizeof buffer, &used, 0, 0));
}
