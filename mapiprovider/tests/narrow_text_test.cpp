#include "narrow_text.h"

#include "code_page_932.h"
#include "safe_file_name.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A code page as a table of characters and their bytes. A lying entry maps a character to bytes
// that the table reads back as something else, as a best-fit mapping would.
struct FakePage {
    std::map<std::u16string, std::string> encode;
    std::map<std::string, std::u16string> decode;
    LeadByteTable lead;
    CodePage page;
};

size_t Encode(void* context, const char16_t* units, size_t count, char* bytes, size_t capacity)
{
    const FakePage* p = static_cast<FakePage*>(context);
    auto it = p->encode.find(std::u16string(units, count));
    if (it == p->encode.end() || it->second.size() > capacity)
        return 0;
    it->second.copy(bytes, it->second.size());
    return it->second.size();
}

size_t Decode(void* context, const char* bytes, size_t count, char16_t* units, size_t capacity)
{
    const FakePage* p = static_cast<FakePage*>(context);
    auto it = p->decode.find(std::string(bytes, count));
    if (it == p->decode.end() || it->second.size() > capacity)
        return 0;
    it->second.copy(units, it->second.size());
    return it->second.size();
}

void Add(FakePage* p, const std::u16string& c, const std::string& bytes, const std::u16string& readBack)
{
    p->encode[c] = bytes;
    p->decode[bytes] = readBack;
}

// Western: é, €; the fullwidth quote and solidus best-fitted to their ASCII look-alikes.
void MakeWestern(FakePage* p)
{
    FillSingleByteLeadBytes(&p->lead);
    Add(p, u"\u00E9", "\xE9", u"\u00E9");
    Add(p, u"\u20AC", "\x80", u"\u20AC");
    Add(p, u"\uFF02", "\"", u"\"");
    Add(p, u"\uFF0F", "/", u"/");
    Add(p, u"\u03A9", "O", u"O");
    // A page that even claims the look-alike reads back as itself.
    Add(p, u"\uFF3C", "\\", u"\uFF3C");
    p->page = {p, Encode, Decode, nullptr, &p->lead};
}

// Japanese (932): two-byte characters, some ending in 0x5C; fullwidth forms of its own.
void MakeJapanese(FakePage* p)
{
    FillCodePage932LeadBytes(&p->lead);
    Add(p, u"\u65E5", "\x93\xFA", u"\u65E5");
    Add(p, u"\u8868", "\x95\x5C", u"\u8868");
    Add(p, u"\uFF02", "\x81\x68", u"\uFF02");
    Add(p, u"\uFF0F", "\x81\x5E", u"\uFF0F");
    Add(p, u"\uFF61", "\xA1", u"\uFF61");
    // Broken forms: a lone lead byte, and a lead byte with a trail below 0x40.
    Add(p, u"\u4E00", "\x88", u"\u4E00");
    Add(p, u"\u4E01", "\x88\x22", u"\u4E01");
    p->page = {p, Encode, Decode, nullptr, &p->lead};
}

std::string Narrow(const FakePage& p, const std::u16string& text, char substitute)
{
    std::vector<char> out(NarrowCapacity(text.size()), '#');
    size_t n = NarrowText(text.data(), text.size(), &p.page, substitute, out.data());
    EXPECT_LT(n, out.size());
    return std::string(out.data(), n);
}

TEST(NarrowText, KeepsOnlyCharactersThatReadBackAsThemselves)
{
    FakePage western;
    MakeWestern(&western);
    FakePage japanese;
    MakeJapanese(&japanese);
    const struct {
        const char* what;
        const FakePage* page;
        std::u16string text;
        std::string expected;
    } cases[] = {
        {"ASCII as it is", &western, u"a\"/\\:\r\n", "a\"/\\:\r\n"},
        {"Latin and the euro", &western, u"caf\u00E9 \u20AC5", "caf\xE9 \x80" "5"},
        {"Cyrillic the page lacks", &western, u"\u041E\u0442\u0447\u0451\u0442", "?????"},
        {"no best fit: fullwidth quote, solidus, omega", &western, u"\uFF02\uFF0F\u03A9", "???"},
        {"an ASCII byte is never another character's form", &western, u"\uFF3C", "?"},
        {"a surrogate pair is one character", &western, u"a\U0001F600b", "a?b"},
        {"lone surrogates", &western, u"\xD83D" "a\xDE00", "?a?"},
        {"double-byte, trail byte 0x5C", &japanese, u"\u65E5\u8868", "\x93\xFA\x95\x5C"},
        {"the page's own fullwidth forms", &japanese, u"\uFF02\uFF0F", "\x81\x68\x81\x5E"},
        {"single-byte katakana", &japanese, u"\uFF61", "\xA1"},
        {"never a lone lead byte or a short trail", &japanese, u"\u4E00\u4E01", "??"},
        {"Greek the page lacks", &japanese, u"\u03A9", "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(*c.page, c.text, '?'), c.expected) << c.what;
    EXPECT_EQ(NarrowCapacity(static_cast<size_t>(-1) / 2 + 1), 0u);
}

// The staged name of the Unicode road: the name narrowed with "_", then the safe-name rules.
TEST(NarrowText, StagedNamesFromUnicodeNames)
{
    FakePage western;
    MakeWestern(&western);
    FakePage japanese;
    MakeJapanese(&japanese);
    const struct {
        const char* what;
        const FakePage* page;
        std::u16string fileName;
        std::u16string pathName;
        std::string expected;
    } cases[] = {
        {"Cyrillic name", &western, u"\u041E\u0442\u0447\u0451\u0442.pdf", u"C:\\a.pdf", "_____.pdf"},
        {"emoji", &western, u"\U0001F600.txt", u"C:\\a", "_.txt"},
        {"fullwidth quote and solidus", &western, u"a\uFF02b\uFF0Fc.txt", u"C:\\a", "a_b_c.txt"},
        {"a look-alike of a backslash cuts nothing", &western, u"x\uFF3Cy", u"C:\\a", "x_y"},
        // 表 ends in the trail byte 0x5C, so a "_" keeps the quoted staged path from ending in it.
        {"kept in their own forms", &japanese, u"a\uFF02\uFF0F\u65E5\u8868", u"C:\\a", "a\x81\x68\x81\x5E\x93\xFA\x95\x5C_"},
        {"last component of a path name", &japanese, u"", u"C:\\d\\\u8868\\\u65E5.txt", "\x93\xFA.txt"},
        {"only dots: the path's last component", &western, u"..", u"C:\\\u00E9\\r\u00E9.doc", "r\xE9.doc"},
        {"a device name", &western, u"nul.txt", u"C:\\a", "_nul.txt"},
        {"a look-alike of a device name is none", &western, u"C\u041EN", u"C:\\a", "C_N"},
        {"a name of lacking characters only", &japanese, u"\u0416\u0417", u"C:\\a", "__"},
    };
    for (const auto& c : cases) {
        std::string fileName = Narrow(*c.page, c.fileName, '_');
        std::string pathName = Narrow(*c.page, c.pathName, '_');
        char name[260];
        ASSERT_TRUE(ReduceToSafeFileName(fileName.c_str(), pathName.c_str(), &c.page->lead, name, sizeof name)) << c.what;
        EXPECT_EQ(std::string(name), c.expected) << c.what;
    }
}

} // namespace

// A temporary folder or a program path is used only in the page's exact spelling: one character
// without it (a best-fit "O" for omega) refuses the whole text, and so does one byte too many.
TEST(SpellTextExactly, AWholeTextOrNothing)
{
    FakePage western;
    MakeWestern(&western);
    FakePage japanese;
    MakeJapanese(&japanese);
    for (FakePage* p : {&western, &japanese}) {
        for (char16_t c = 0x20; c < 0x7F; ++c)
            Add(p, std::u16string(1, c), std::string(1, static_cast<char>(c)), std::u16string(1, c));
    }
    const struct {
        const char* what;
        FakePage* page;
        std::u16string text;
        size_t capacity;
        bool spelled;
        std::string bytes;
    } cases[] = {
        {"ASCII", &western, u"C:\\users\\Omega\\Temp\\", 260, true, "C:\\users\\Omega\\Temp\\"},
        {"a character of the page", &western, u"C:\\Jos\u00E9\\", 260, true, "C:\\Jos\xE9\\"},
        {"a best-fit look-alike", &western, u"C:\\users\\\u03A9mega\\", 260, false, ""},
        {"a character the page lacks", &western, u"C:\\\u65E5\\", 260, false, ""},
        {"double-byte", &japanese, u"C:\\\u65E5\u8868\\", 260, true, "C:\\\x93\xFA\x95\x5C\\"},
        {"a lone surrogate", &western, u"C:\\\xD83D\\", 260, false, ""},
        {"the empty text", &western, u"", 1, true, ""},
        {"exactly with its NUL", &japanese, u"a\u65E5", 4, true, "a\x93\xFA"},
        {"one byte short", &japanese, u"a\u65E5", 3, false, ""},
        {"no room at all", &western, u"", 0, false, ""},
    };
    for (const auto& c : cases) {
        char bytes[260] = {};
        EXPECT_EQ(SpellTextExactly(&c.page->page, c.text.c_str(), bytes, c.capacity), c.spelled) << c.what;
        if (c.spelled) {
            EXPECT_EQ(std::string(bytes), c.bytes) << c.what;
        }
    }
}
