#include "utf8.h"

#include "heap_bytes.h"
#include "test_allocator.h"
#include "utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const struct {
    const char* what;
    std::string bytes;
    std::u16string units;
} kCases[] = {
    {"ASCII", "abc", u"abc"},
    {"two bytes", "\xC3\xA9", u"\u00E9"},
    {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
    {"four bytes, a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"smallest of each length", "\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", u"\u0080\u0800\U00010000"},
    {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"U+FFFF and U+D7FF", "\xEF\xBF\xBF\xED\x9F\xBF", u"\uFFFF\uD7FF"},
    {"above U+10FFFF: F4 90", "\xF4\x90\x80\x80", u"????"},
    {"F5 and above begin nothing", "\xF5\x80\xFE\xFF", u"????"},
    {"overlong two bytes", "\xC0\xAF\xC1\xBF", u"????"},
    {"overlong three bytes", "\xE0\x80\xAF", u"???"},
    {"overlong four bytes", "\xF0\x80\x80\xAF", u"????"},
    {"encoded high surrogate", "\xED\xA0\x80", u"???"},
    {"encoded low surrogate", "\xED\xBF\xBF", u"???"},
    {"lone continuation bytes", "a\x80\xBF" "b", u"a??b"},
    {"truncated at the end: one ? per maximal subpart", "x\xF0\x9F\x98", u"x?"},
    {"truncated before ASCII", "\xE2\x82" "A\xC3" "B", u"?A?B"},
    {"truncated before another lead", "\xE2\xF0\x9F\x98\x80", u"?\U0001F600"},
    {"bad second byte starts afresh", "\xE2\x28\xA1", u"?(?"},
    {"a NUL inside the length is a unit", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

TEST(Utf8, DecodesEachMaximalInvalidSubpartToOneQuestionMark)
{
    for (const auto& c : kCases) {
        // Exactly the bytes, no NUL behind them: the sanitizer sees any read past the length.
        std::vector<char> in(c.bytes.begin(), c.bytes.end());
        std::vector<char16_t> out(in.size() + 1, u'#');
        bool valid = false;
        size_t n = DecodeUtf8(in.data(), in.size(), out.data(), &valid);
        EXPECT_LE(n, in.size()) << c.what;
        EXPECT_EQ(std::u16string(out.data(), n), c.units) << c.what;
        EXPECT_EQ(out[n], u'#') << c.what << ": wrote past the units it reported";
        const bool expectValid = c.units.find(u'?') == std::u16string::npos;
        EXPECT_EQ(valid, expectValid) << c.what;
        if (c.bytes.find('\0') == std::string::npos) {
            EXPECT_EQ(IsValidUtf8(c.bytes.c_str()), expectValid) << c.what;
        }
    }
}

TEST(Utf8, StopsAtTheLengthGiven)
{
    const char text[] = "\xE2\x82\xAC\xE2\x82\xAC";
    char16_t out[8] = {};
    bool valid = true;
    EXPECT_EQ(DecodeUtf8(text, 5, out, &valid), 2u);
    EXPECT_EQ(std::u16string(out, 2), u"\u20AC?");
    EXPECT_FALSE(valid);
    EXPECT_EQ(DecodeUtf8(text, 0, out, &valid), 0u);
    EXPECT_TRUE(valid);
}

TEST(Utf8, BlocksDecodeByTheDocumentedRule)
{
    char16_t* units = DecodeUtf8Block("\xCE\xA9 \xFF \xF0\x9F\x98\x80");
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(std::u16string(units), u"\u03A9 ? \U0001F600");
    FreeBytes(units);
    FailAllocationsFrom(1);
    EXPECT_EQ(DecodeUtf8Block("x"), nullptr);
    FailAllocationsFrom(0);
}

TEST(Utf16, WideLengthCountsTheUnitsBeforeTheNul)
{
    EXPECT_EQ(WideLength(u""), 0u);
    EXPECT_EQ(WideLength(u"\U0001F600x"), 3u);
}

} // namespace
