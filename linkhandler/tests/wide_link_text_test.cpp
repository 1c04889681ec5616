#include "heap_bytes.h"
#include "test_allocator.h"
#include "text_buffer.h"
#include "wide_link_text.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>

namespace {

// A code page as a small table of what the case's page holds beyond ASCII, which AnsiLinkText
// writes as itself without asking.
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

// The page's encoder and decoder over the table, so that what the table holds reads back as itself.
size_t EncodeFromTable(void* context, const char16_t* units, size_t unitCount, char* bytes, size_t capacity)
{
    const Page* page = static_cast<const Page*>(context);
    for (size_t i = 0; unitCount == 1 && i < page->count; ++i) {
        const size_t length = strlen(page->spellings[i].bytes);
        if (page->spellings[i].unit == units[0] && length <= capacity) {
            memcpy(bytes, page->spellings[i].bytes, length);
            return length;
        }
    }
    return 0;
}

size_t DecodeFromTable(void* context, const char* bytes, size_t byteCount, char16_t* units, size_t capacity)
{
    const Page* page = static_cast<const Page*>(context);
    for (size_t i = 0; capacity != 0 && i < page->count; ++i) {
        if (std::string(bytes, byteCount) == page->spellings[i].bytes) {
            units[0] = page->spellings[i].unit;
            return 1;
        }
    }
    return 0;
}

CodePage TablePage(const Page* page)
{
    return CodePage{const_cast<Page*>(page), EncodeFromTable, DecodeFromTable, nullptr, nullptr};
}

std::string Converted(const std::u16string& text, const Page* page)
{
    const CodePage codePage = TablePage(page);
    char* link = AnsiLinkText(text.c_str(), &codePage);
    EXPECT_NE(link, nullptr);
    const std::string result = link != nullptr ? link : "";
    FreeBytes(link);
    return result;
}

std::string Hex(const std::string& bytes)
{
    std::string hex;
    for (unsigned char c : bytes) {
        char digits[3];
        size_t used = 0;
        (void)AppendHex(digits, sizeof digits, &used, c, 2); // two digits and a NUL always fit
        hex += std::string(digits, used) + " ";
    }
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
    // Longer than a character's room, or with a zero byte in it that would end the text early; each
    // reads back as the character itself.
    const auto tooLong = [](void*, const char16_t*, size_t, char* bytes, size_t capacity) -> size_t {
        memset(bytes, 'z', capacity);
        return capacity + 1;
    };
    const auto withZero = [](void*, const char16_t*, size_t, char* bytes, size_t) -> size_t {
        bytes[0] = 'a';
        bytes[1] = '\0';
        return 2;
    };
    const auto readsBack = [](void*, const char*, size_t, char16_t* units, size_t) -> size_t {
        units[0] = u'\u00E9';
        return 1;
    };
    typedef size_t (*Encoder)(void*, const char16_t*, size_t, char*, size_t);
    for (Encoder encode : {static_cast<Encoder>(tooLong), static_cast<Encoder>(withZero)}) {
        const CodePage page = {nullptr, encode, readsBack, nullptr, nullptr};
        char* link = AnsiLinkText(u"\u00E9", &page);
        ASSERT_NE(link, nullptr);
        EXPECT_STREQ(link, "%C3%A9");
        FreeBytes(link);
    }
}

TEST(AnsiLinkText, WithoutMemoryGivesNullAndHoldsNothing)
{
    FailAllocationsFrom(1);
    const CodePage page = TablePage(&k1252);
    EXPECT_EQ(AnsiLinkText(u"/mailto:a\uFF06b", &page), nullptr);
    FailAllocationsFrom(0);
    EXPECT_EQ(LiveAllocations(), 0u);
}
