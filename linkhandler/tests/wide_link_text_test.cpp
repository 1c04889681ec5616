#include "command_line_text.h"
#include "heap_bytes.h"
#include "test_allocator.h"
#include "wide_link_text.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>

namespace {

// A code page as a small table: ASCII always, the rest as the case's page has it.
struct Spelling {
    char16_t unit;
    const char* bytes;
};

// Code page 1252's upper half as far as the cases reach: Latin-1 as itself, and the euro sign.
const Spelling kPage1252[] = {{u'\u00E9', "\xE9"}, {u'\u00A0', "\xA0"}, {u'\u00FF', "\xFF"}, {u'\u20AC', "\x80"}};
// Code page 932 as far as the cases reach, fullwidth forms and a trail byte 0x5C among them.
const Spelling kPage932[] = {{u'\uFF06', "\x81\x95"}, {u'\uFF1D', "\x81\x81"}, {u'\uFF3C', "\x81\x5F"},
                             {u'\u0416', "\x84\x47"}, {u'\u30BD', "\x83\x5C"}, {u'\uFF71', "\xB1"}};

struct Page {
    const Spelling* spellings;
    size_t count;
};

size_t SpellFromTable(const char16_t* units, size_t unitCount, char* bytes, void* context)
{
    if (unitCount == 1 && units[0] < 0x80) {
        bytes[0] = static_cast<char>(units[0]);
        return 1;
    }
    const Page* page = static_cast<const Page*>(context);
    for (size_t i = 0; unitCount == 1 && i < page->count; ++i) {
        if (page->spellings[i].unit == units[0]) {
            memcpy(bytes, page->spellings[i].bytes, strlen(page->spellings[i].bytes));
            return strlen(page->spellings[i].bytes);
        }
    }
    return 0;
}

std::string Converted(const std::u16string& text, const Page* page)
{
    char* link = AnsiLinkText(text.c_str(), SpellFromTable, const_cast<Page*>(page));
    EXPECT_NE(link, nullptr);
    const std::string result = link != nullptr ? link : "";
    FreeBytes(link);
    return result;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes)
        hex += std::string(1, digits[c >> 4]) + digits[c & 15] + " ";
    return hex;
}

const Page k1252 = {kPage1252, sizeof kPage1252 / sizeof kPage1252[0]};
const Page k932 = {kPage932, sizeof kPage932 / sizeof kPage932[0]};

} // namespace

TEST(AnsiLinkText, ExactCharactersKeepTheirBytesAndEveryOtherIsItsUtf8Escaped)
{
    const struct {
        std::u16string text;
        std::string under1252;
        std::string under932;
    } cases[] = {
        {u"", "", ""},
        {u"/mailto:a@b?subject=%20x y\t\"#\\", "/mailto:a@b?subject=%20x y\t\"#\\", "/mailto:a@b?subject=%20x y\t\"#\\"},
        {u"caf\u00E9\u00A0\u00FF", "caf\xE9\xA0\xFF", "caf%C3%A9%C2%A0%C3%BF"},
        {u"\u20AC", "\x80", "%E2%82%AC"},
        // The attack: fullwidth forms that best fit would turn into & = \ and ".
        {u"x\uFF06attach\uFF1DC:\uFF3Csecret", "x%EF%BC%86attach%EF%BC%9DC:%EF%BC%BCsecret",
         "x\x81\x95" "attach\x81\x81" "C:\x81\x5F" "secret"},
        {u"\uFF02", "%EF%BC%82", "%EF%BC%82"},
        {u"\u0416", "%D0%96", "\x84\x47"},
        {u"\u30BD\"", "%E3%82%BD\"", "\x83\x5C\""},
        {u"\uFF71", "%EF%BD%B1", "\xB1"},
        {u"\u65E5\u672C", "%E6%97%A5%E6%9C%AC", "%E6%97%A5%E6%9C%AC"}, // not in the small table
        {u"\u0080\u07FF\u0800\uFFFF", "%C2%80%DF%BF%E0%A0%80%EF%BF%BF", "%C2%80%DF%BF%E0%A0%80%EF%BF%BF"},
        // A surrogate pair is one character of four UTF-8 bytes.
        {u"\U0001F600", "%F0%9F%98%80", "%F0%9F%98%80"},
        {u"\U00010000\U0010FFFF", "%F0%90%80%80%F4%8F%BF%BF", "%F0%90%80%80%F4%8F%BF%BF"},
        // An unpaired surrogate has no UTF-8 form: it is written as U+FFFD's.
        {std::u16string(1, char16_t(0xD83D)) + u"x", "%EF%BF%BDx", "%EF%BF%BDx"},
        {std::u16string(1, char16_t(0xDE00)), "%EF%BF%BD", "%EF%BF%BD"},
        {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "%EF%BF%BD%EF%BF%BD", "%EF%BF%BD%EF%BF%BD"},
        {std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}, "%EF%BF%BD%F0%9F%98%80",
         "%EF%BF%BD%F0%9F%98%80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(Converted(c.text, &k1252)), Hex(c.under1252)) << "under 1252, expected " << c.under1252;
        EXPECT_EQ(Hex(Converted(c.text, &k932)), Hex(c.under932)) << "under 932, expected " << c.under932;
    }
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST(AnsiLinkText, ASpellingThatCannotBeTrustedIsNotTaken)
{
    // Longer than the capacity, or with a zero byte in it that would end the text early.
    const auto tooLong = [](const char16_t*, size_t, char* bytes, void*) -> size_t {
        memset(bytes, 'z', ANSI_SPELLING_CAPACITY);
        return ANSI_SPELLING_CAPACITY + 1;
    };
    const auto withZero = [](const char16_t*, size_t, char* bytes, void*) -> size_t {
        bytes[0] = 'a';
        bytes[1] = '\0';
        return 2;
    };
    for (AnsiSpelling spell : {static_cast<AnsiSpelling>(tooLong), static_cast<AnsiSpelling>(withZero)}) {
        char* link = AnsiLinkText(u"\u00E9", spell, nullptr);
        ASSERT_NE(link, nullptr);
        EXPECT_STREQ(link, "%C3%A9");
        FreeBytes(link);
    }
}

TEST(AnsiLinkText, WithoutMemoryGivesNullAndHoldsNothing)
{
    FailAllocationsFrom(1);
    EXPECT_EQ(AnsiLinkText(u"/mailto:a\uFF06b", SpellFromTable, const_cast<Page*>(&k1252)), nullptr);
    FailAllocationsFrom(0);
    EXPECT_EQ(LiveAllocations(), 0u);
}

// The wide rule must leave exactly what the ANSI rule leaves, on every line both can read alike.
TEST(WideCommandLineText, SkipsTheProgramNameByTheRuleOfTheAnsiText)
{
    const char* lines[] = {
        "", "Vantrel.exe", "Vantrel.exe ", "Vantrel.exe -install", "Vantrel.exe \t \t-install",
        "Vantrel.exe\t/mailto:a", "Vantrel.exe\x01-install", "Vantrel.exe\x1F\x0D\x0A x", "Vantrel.exe \x7F",
        "\"C:\\Program Files\\Vantrel.exe\" /mailto:a b", "\"C:\\Program Files\\Vantrel.exe\"/mailto:a",
        "\"C:\\P F\\Vantrel.exe\"  \t mailto:x", "\"\" -install", "\"a b\"c d", "\"no closing quote -install", "\"",
        "Vantrel.exe mailto:a  ", "Vantrel.exe   ", "\"C:\\x\\\" y", "a\\\"b c",
    };
    for (const char* line : lines) {
        const std::u16string wide(line, line + strlen(line));
        const size_t expected = static_cast<size_t>(CommandLineText(line, nullptr) - line);
        EXPECT_EQ(static_cast<size_t>(WideCommandLineText(wide.c_str()) - wide.c_str()), expected) << "line " << line;
    }
    EXPECT_EQ(*WideCommandLineText(nullptr), u'\0');
    // Beyond ASCII: no unit of the name is a lead byte, and an ideographic space is no blank.
    const struct {
        std::u16string line;
        std::u16string text;
    } cases[] = {
        {u"\"C:\\\u30BD\\Vantrel.exe\" /mailto:a", u"/mailto:a"},
        {u"C:\\\u65E5\u672C\\Vantrel.exe\u3000x y", u"y"},
        {u"\"\U0001F600\" \uFF06", u"\uFF06"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(WideCommandLineText(c.line.c_str())), c.text);
}
