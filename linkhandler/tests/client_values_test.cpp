#include "client_values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Format(ClientValue which, const std::string& path, std::string* text)
{
    char buffer[CLIENT_VALUE_CAPACITY];
    size_t length = 99;
    const bool fits = FormatClientValue(which, path.data(), path.size(), buffer, sizeof buffer, &length);
    *text = std::string(buffer, length);
    EXPECT_EQ(std::string(buffer), *text) << "the text ends at its length";
    return fits;
}

} // namespace

TEST(FormatClientValue, WritesTheThreeValuesAroundProgramPath)
{
    const struct {
        ClientValue which;
        const char* path;
        const char* value;
    } cases[] = {
        {ClientValue::DefaultIcon, "C:\\Program Files\\Vantrel\\Vantrel.exe", "C:\\Program Files\\Vantrel\\Vantrel.exe,-101"},
        {ClientValue::MailtoCommand, "C:\\Program Files\\Vantrel\\Vantrel.exe", "\"C:\\Program Files\\Vantrel\\Vantrel.exe\" /%1"},
        {ClientValue::OpenCommand, "C:\\Program Files\\Vantrel\\Vantrel.exe", "\"C:\\Program Files\\Vantrel\\Vantrel.exe\""},
        {ClientValue::DefaultIcon, "Vantrel.exe", "Vantrel.exe,-101"},
        {ClientValue::MailtoCommand, "Vantrel.exe", "\"Vantrel.exe\" /%1"},
        {ClientValue::OpenCommand, "", "\"\""},
        {ClientValue::DefaultIcon, "", ",-101"},
        // The path is data, never a format.
        {ClientValue::MailtoCommand, "C:\\100%s%d%%\\V.exe", "\"C:\\100%s%d%%\\V.exe\" /%1"},
        {ClientValue::DefaultIcon, "C:\\\x81\x40\xE9\\V.exe", "C:\\\x81\x40\xE9\\V.exe,-101"},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_TRUE(Format(c.which, c.path, &text)) << c.path;
        EXPECT_EQ(text, c.value) << c.path;
    }
}

TEST(FormatClientValue, TakesOnlyTheSpanOfTheCommandLine)
{
    const char line[] = "\"C:\\V\\Vantrel.exe\" -install";
    char buffer[CLIENT_VALUE_CAPACITY];
    size_t length = 0;
    ASSERT_TRUE(FormatClientValue(ClientValue::OpenCommand, line + 1, 16, buffer, sizeof buffer, &length));
    EXPECT_EQ(std::string(buffer), "\"C:\\V\\Vantrel.exe\"");
    EXPECT_EQ(length, 18u);
}

TEST(FormatClientValue, FillsTheBufferToTheLastByteAndRefusesOneMore)
{
    const struct {
        size_t pathLength;
        bool fitsAll;
        bool icon, mailto, open;
    } cases[] = {
        {1017, true, true, true, true}, // the mailto command: 1023 bytes and the NUL
        {1018, false, true, false, true},
        {1019, false, false, false, true}, // the icon value adds five bytes
        {1021, false, false, false, true},
        {1022, false, false, false, false},
        {5000, false, false, false, false},
    };
    for (const auto& c : cases) {
        const std::string path(c.pathLength, 'p');
        std::string text;
        EXPECT_EQ(ProgramPathFitsClientValues(c.pathLength), c.fitsAll) << c.pathLength;
        EXPECT_EQ(Format(ClientValue::DefaultIcon, path, &text), c.icon) << c.pathLength;
        EXPECT_EQ(text.size(), c.icon ? c.pathLength + 5 : 0u);
        EXPECT_EQ(Format(ClientValue::MailtoCommand, path, &text), c.mailto) << c.pathLength;
        EXPECT_EQ(text.size(), c.mailto ? c.pathLength + 6 : 0u);
        EXPECT_EQ(Format(ClientValue::OpenCommand, path, &text), c.open) << c.pathLength;
        EXPECT_EQ(text.size(), c.open ? c.pathLength + 2 : 0u);
    }
    char none[1];
    size_t length = 7;
    EXPECT_FALSE(FormatClientValue(ClientValue::OpenCommand, "x", 1, none, 0, &length));
    EXPECT_EQ(length, 0u);
}
