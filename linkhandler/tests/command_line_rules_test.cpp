#include "code_page_932.h"
#include "command_line_rules.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

struct TextCase {
    const char* line;
    const char* text;
};

void ExpectTexts(const TextCase* cases, size_t count, const LeadByteTable* leads)
{
    for (size_t i = 0; i < count; ++i) {
        const char* text = CommandLineText(cases[i].line, leads);
        EXPECT_EQ(std::string(text), cases[i].text) << "line \"" << cases[i].line << "\"";
    }
}

std::string Word(const char* line, const LeadByteTable* leads)
{
    TextSpan span = FindProgramPath(line, leads);
    return std::string(span.start, span.length);
}

} // namespace

// The same line read by both rules: where they part, the options are read from one text and the
// registered commands name the program found by the other.
TEST(CommandLineRules, TheStartUpRuleEndsAnUnquotedNameAtAnyControlByteTheArgv0RuleOnlyAtABlankOrTab)
{
    const struct {
        const char* line;
        const char* text; // by the start-up rule
        const char* path; // by the argv[0] rule
    } cases[] = {
        {"Vantrel.exe -install", "-install", "Vantrel.exe"},
        {"Vantrel.exe\t-install", "-install", "Vantrel.exe"},
        {"Vantrel.exe\x01-install", "-install", "Vantrel.exe\x01-install"},
        {"Vantrel.exe\r\n-install", "-install", "Vantrel.exe\r\n-install"},
        {"Vantrel.exe\x1F x", "x", "Vantrel.exe\x1F"},
        {"\"C:\\V F\\Vantrel.exe\"\x01-install", "-install", "C:\\V F\\Vantrel.exe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(CommandLineText(c.line, nullptr)), c.text) << "line \"" << c.line << "\"";
        EXPECT_EQ(Word(c.line, nullptr), c.path) << "line \"" << c.line << "\"";
    }
}

TEST(CommandLineText, SkipsTheProgramNameAndTheWhitespaceAfterIt)
{
    static const TextCase cases[] = {
        {"", ""},
        {"Vantrel.exe", ""},
        {"Vantrel.exe ", ""},
        {"Vantrel.exe -install", "-install"},
        {"Vantrel.exe \t \t-install", "-install"},
        {"Vantrel.exe\t/mailto:a", "/mailto:a"},
        // Unquoted, any byte up to 0x20 ends the name, and all of 0x01-0x20 is skipped after it.
        {"Vantrel.exe\x01-install", "-install"},
        {"Vantrel.exe\x1F\x0D\x0A x", "x"},
        {"Vantrel.exe \x7F", "\x7F"},
        {"Vantrel.exe \xA0x", "\xA0x"},
        {"C:\\Mail\xE9s\\Vantrel.exe y", "y"},
        {"\"C:\\Program Files\\Vantrel.exe\" /mailto:a b", "/mailto:a b"},
        {"\"C:\\Program Files\\Vantrel.exe\"/mailto:a", "/mailto:a"},
        {"\"C:\\P F\\Vantrel.exe\"  \t mailto:x", "mailto:x"},
        {"\"\" -install", "-install"},
        {"\"a b\"c d", "c d"},
        {"\"no closing quote -install", ""},
        {"\"", ""},
        // Only the leading whitespace goes; the text runs to the end of the line.
        {"Vantrel.exe mailto:a  ", "mailto:a  "},
        {"Vantrel.exe   ", ""},
    };
    LeadByteTable single;
    FillSingleByteLeadBytes(&single);
    ExpectTexts(cases, sizeof cases / sizeof cases[0], &single);
    ExpectTexts(cases, sizeof cases / sizeof cases[0], nullptr);
}

TEST(CommandLineText, ATrailByteWithTheValueOfAQuoteDoesNotCloseTheName)
{
    LeadByteTable cp932, single;
    FillCodePage932LeadBytes(&cp932);
    FillSingleByteLeadBytes(&single);
    const struct {
        const char* line;
        const char* textIn932;
        const char* textSingleByte;
    } cases[] = {
        {"\"C:\\\x81\"\\Vantrel.exe\" -install", "-install", "\\Vantrel.exe\" -install"},
        {"\"\x81\"\" x", "x", "\" x"},
        {"\"\xE0\"", "", ""},
        {"\"\x81", "", ""}, // a lead byte at the end takes nothing past the line
        {"C:\\\x81\x40.exe x", "x", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(CommandLineText(c.line, &cp932)), c.textIn932) << c.line;
        EXPECT_EQ(std::string(CommandLineText(c.line, &single)), c.textSingleByte) << c.line;
    }
}

TEST(CommandLineText, NullLineGivesEmptyText)
{
    EXPECT_STREQ(CommandLineText(nullptr, nullptr), "");
}

TEST(FindProgramPath, TakesTheFirstWordWithoutItsQuotes)
{
    const struct {
        const char* line;
        const char* path;
    } cases[] = {
        {"\"C:\\Program Files\\Vantrel\\Vantrel.exe\" -install", "C:\\Program Files\\Vantrel\\Vantrel.exe"},
        {"\"C:\\V\\Vantrel.exe\"-install", "C:\\V\\Vantrel.exe"},
        {"C:\\V\\Vantrel.exe -install", "C:\\V\\Vantrel.exe"},
        {"C:\\V\\Vantrel.exe\t-install", "C:\\V\\Vantrel.exe"},
        {"Vantrel.exe", "Vantrel.exe"},
        {"Vantrel -install", "Vantrel"},
        // Unlike the start-up text, only blank and tab end an unquoted word.
        {"Vantrel.exe\x01-install", "Vantrel.exe\x01-install"},
        {"Vantrel.exe\r\n x", "Vantrel.exe\r\n"},
        {"\"no closing quote -install", "no closing quote -install"},
        {"\"\" -install", ""},
        {"\"a b\"c d", "a b"},
        {" leading", ""},
        {"C:\\Mail\xE9s\\V.exe x", "C:\\Mail\xE9s\\V.exe"},
        {"", ""},
    };
    LeadByteTable single;
    FillSingleByteLeadBytes(&single);
    for (const auto& c : cases)
        EXPECT_EQ(Word(c.line, &single), c.path) << "line \"" << c.line << "\"";
}

TEST(FindProgramPath, ALeadByteAlwaysTakesTheNextByteWithIt)
{
    LeadByteTable cp932, single;
    FillCodePage932LeadBytes(&cp932);
    FillSingleByteLeadBytes(&single);
    const struct {
        const char* line;
        const char* pathIn932;
        const char* pathSingleByte;
    } cases[] = {
        {"\"C:\\\x81\"\\V.exe\" x", "C:\\\x81\"\\V.exe", "C:\\\x81"},
        {"C:\\\x81 \\V.exe x", "C:\\\x81 \\V.exe", "C:\\\x81"},
        {"C:\\\x81\t\\V.exe x", "C:\\\x81\t\\V.exe", "C:\\\x81"},
        {"C:\\\x81", "C:\\\x81", "C:\\\x81"}, // nothing is taken past the end of the line
        {"\"\x9F", "\x9F", "\x9F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Word(c.line, &cp932), c.pathIn932) << c.line;
        EXPECT_EQ(Word(c.line, &single), c.pathSingleByte) << c.line;
    }
}

TEST(FindProgramPath, PointsIntoTheLineItself)
{
    const char line[] = "\"C:\\V.exe\" -install";
    TextSpan span = FindProgramPath(line, nullptr);
    EXPECT_EQ(span.start, line + 1);
    EXPECT_EQ(span.length, 8u);
    EXPECT_EQ(FindProgramPath(nullptr, nullptr).length, 0u);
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
