#include "client_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string.h>

namespace {

const char kIcon[] = "{program},-101";
const char kMailtoCommand[] = "\"{program}\" /%1";
const char kOpenCommand[] = "\"{program}\"";

bool Format(const char* pattern, const std::string& path, std::string* text, const std::string& library = "")
{
    char buffer[CLIENT_VALUE_CAPACITY];
    size_t length = 99;
    const bool fits = FormatClientValue(pattern, {path.data(), path.size()}, {library.data(), library.size()}, buffer,
                                        sizeof buffer, &length);
    *text = std::string(buffer, length);
    EXPECT_EQ(std::string(buffer), *text) << "the text ends at its length";
    return fits;
}

} // namespace

TEST(FormatClientValue, PutsThePathsInPlaceOfTheirNames)
{
    const struct {
        const char* pattern;
        const char* path;
        const char* value;
    } cases[] = {
        {kIcon, "C:\\Program Files\\Vantrel\\Vantrel.exe", "C:\\Program Files\\Vantrel\\Vantrel.exe,-101"},
        {kMailtoCommand, "C:\\Program Files\\Vantrel\\Vantrel.exe", "\"C:\\Program Files\\Vantrel\\Vantrel.exe\" /%1"},
        {kOpenCommand, "C:\\Program Files\\Vantrel\\Vantrel.exe", "\"C:\\Program Files\\Vantrel\\Vantrel.exe\""},
        {kIcon, "Vantrel.exe", "Vantrel.exe,-101"},
        {kMailtoCommand, "Vantrel.exe", "\"Vantrel.exe\" /%1"},
        {kOpenCommand, "", "\"\""},
        {kIcon, "", ",-101"},
        // The path is data, never a format: neither a percent sign nor a name in braces is replaced.
        {kMailtoCommand, "C:\\100%s%d%%\\V.exe", "\"C:\\100%s%d%%\\V.exe\" /%1"},
        {kOpenCommand, "C:\\{library}\\V.exe", "\"C:\\{library}\\V.exe\""},
        {kIcon, "C:\\\x81\x40\xE9\\V.exe", "C:\\\x81\x40\xE9\\V.exe,-101"},
        {"{library}", "C:\\V.exe", "C:\\Windows\\ostrimo.dll"},
        {"Vantrel", "C:\\V.exe", "Vantrel"},
        {"", "C:\\V.exe", ""},
        // Only the two whole names stand for something.
        {"{program", "C:\\V.exe", "{program"},
        {"{Program}{programs}", "C:\\V.exe", "{Program}{programs}"},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_TRUE(Format(c.pattern, c.path, &text, "C:\\Windows\\ostrimo.dll")) << c.pattern << " " << c.path;
        EXPECT_EQ(text, c.value) << c.pattern << " " << c.path;
    }
}

// The bound on the program's path follows from the table's values, and is the one the registration
// has always had.
TEST(FormatClientValue, TheBoundIsWhatTheLongestTableValueAdds)
{
    size_t longest = 0;
    for (const MailClientEntryValue& value : kMailClientEntryValues) {
        std::string text;
        if (value.type == EntryValueType::Text && strstr(value.data, "{program}") != nullptr) {
            ASSERT_TRUE(Format(value.data, "", &text)) << value.data;
            longest = std::max(longest, text.size());
        }
    }
    EXPECT_EQ(longest, size_t{MAIL_CLIENT_ENTRY_PROGRAM_ADDITION});
    EXPECT_EQ(PROGRAM_PATH_MAX_LENGTH, 1017);
}

TEST(FormatClientValue, TakesOnlyTheSpanOfTheCommandLine)
{
    const char line[] = "\"C:\\V\\Vantrel.exe\" -install";
    char buffer[CLIENT_VALUE_CAPACITY];
    size_t length = 0;
    ASSERT_TRUE(FormatClientValue(kOpenCommand, {line + 1, 16}, {"", 0}, buffer, sizeof buffer, &length));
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
        EXPECT_EQ(Format(kIcon, path, &text), c.icon) << c.pathLength;
        EXPECT_EQ(text.size(), c.icon ? c.pathLength + 5 : 0u);
        EXPECT_EQ(Format(kMailtoCommand, path, &text), c.mailto) << c.pathLength;
        EXPECT_EQ(text.size(), c.mailto ? c.pathLength + 6 : 0u);
        EXPECT_EQ(Format(kOpenCommand, path, &text), c.open) << c.pathLength;
        EXPECT_EQ(text.size(), c.open ? c.pathLength + 2 : 0u);
    }
    char none[1];
    size_t length = 7;
    EXPECT_FALSE(FormatClientValue(kOpenCommand, {"x", 1}, {"", 0}, none, 0, &length));
    EXPECT_EQ(length, 0u);
}
