#include "program_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Word(const char* line, const LeadByteTable* leads)
{
    TextSpan span = FindProgramPath(line, leads);
    return std::string(span.start, span.length);
}

} // namespace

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
