#include "send_command_line.h"

#include "memory.h"
#include "ostrimo_texts.h"
#include "test_allocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SendOptions, LengthsMatchTheTexts)
{
    EXPECT_EQ(kFileOptionLength, 6u);
    EXPECT_EQ(kAttachOptionLength, 8u);
    EXPECT_EQ(kSendOptionLength, 6u);
    EXPECT_EQ(kExecutableSuffixLength, strlen("\\corvenu.exe"));
    EXPECT_STREQ(OSTRIMO_CAPTION, "");
}

TEST(SendCommandLine, AssemblesThePiecesInOrder)
{
    const char* const kNull = nullptr;
    const struct {
        const char* what;
        const char* folder;
        const char* handOff;
        std::vector<const char*> staged;
        const char* line;
    } cases[] = {
        {"hand-off file and one attachment", "C:\\Apps\\Mail", "C:\\TEMP\\vtr1F.tmp",
         {"C:\\TEMP\\\\ostrimotemp\\report.doc"},
         "C:\\Apps\\Mail\\corvenu.exe /file:\"C:\\TEMP\\vtr1F.tmp\" /attach:\"C:\\TEMP\\\\ostrimotemp\\report.doc\""},
        {"neither", "C:\\Apps\\Mail", kNull, {}, "C:\\Apps\\Mail\\corvenu.exe /send:"},
        {"attachments without a hand-off file", "C:\\M", kNull, {"C:\\s\\a", "C:\\s\\a(0)"},
         "C:\\M\\corvenu.exe /send: /attach:\"C:\\s\\a\" /attach:\"C:\\s\\a(0)\""},
        {"a folder ending in a backslash: nothing is normalised", "C:\\M\\", kNull, {}, "C:\\M\\\\corvenu.exe /send:"},
        {"hand-off file only", "C:\\M", "C:\\T\\vtr2.tmp", {}, "C:\\M\\corvenu.exe /file:\"C:\\T\\vtr2.tmp\""},
        {"blanks stay unquoted, nothing is escaped", "C:\\Program Files\\M", "C:\\a b\\v\".tmp",
         {"C:\\x %20\\y"}, "C:\\Program Files\\M\\corvenu.exe /file:\"C:\\a b\\v\".tmp\" /attach:\"C:\\x %20\\y\""},
    };
    for (const auto& c : cases) {
        std::vector<char*> staged;
        for (const char* s : c.staged)
            staged.push_back(const_cast<char*>(s));
        char* line = BuildSendCommandLine(c.folder, c.handOff, staged.data(), static_cast<uint32_t>(staged.size()));
        ASSERT_NE(line, nullptr) << c.what;
        EXPECT_EQ(std::string(line), c.line) << c.what;
        FreeBytes(line);
    }
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST(SendCommandLine, GivesNullWhenNoMemory)
{
    char* staged[] = {const_cast<char*>("C:\\s\\a")};
    FailAllocationsFrom(1);
    EXPECT_EQ(BuildSendCommandLine("C:\\M", "C:\\T\\v.tmp", staged, 1), nullptr);
    FailAllocationsFrom(0);
    EXPECT_EQ(LiveAllocations(), 0u);
}
