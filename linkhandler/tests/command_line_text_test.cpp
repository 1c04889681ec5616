#include "command_line_text.h"

#include <gtest/gtest.h>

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

} // namespace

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
