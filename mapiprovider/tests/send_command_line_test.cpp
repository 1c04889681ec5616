#include "send_command_line.h"

#include "code_page_932.h"
#include "heap_bytes.h"
#include "send_command_line_or_null.h"
#include "test_allocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// CreateProcess takes 32767 characters with the NUL: a line of 32766 bytes is built, one byte more is
// refused before any memory is taken, however the length is made up. At the bound every length the
// line is sized from counts: the limit, the program's suffix and each option (/send: and /attach:
// below, /file: with the hand-off path); one of them a byte off turns Built into TooLong or NoMemory.
TEST(SendCommandLine, RefusesALineLongerThanTheProcessLimit)
{
    const std::string fixed = "C:\\M\\corvenu.exe /send:"; // 23 bytes
    const struct {
        const char* what;
        size_t attachments;
        size_t lineLength; // without the NUL
        SendLineOutcome outcome;
    } cases[] = {
        {"one long attachment, exactly at the limit", 1, 32766, SendLineOutcome::Built},
        {"one long attachment, one byte more", 1, 32767, SendLineOutcome::TooLong},
        {"many attachments, exactly at the limit", 300, 32766, SendLineOutcome::Built},
        {"many attachments, one byte more", 300, 32767, SendLineOutcome::TooLong},
        {"many attachments, far more", 3000, 330023, SendLineOutcome::TooLong},
    };
    for (const auto& c : cases) {
        // Each " /attach:\"...\"" adds 11 bytes and its path; the last path takes up the rest.
        const size_t perOption = 11;
        const size_t pathBytes = (c.lineLength - fixed.size()) / c.attachments - perOption;
        std::vector<std::string> paths(c.attachments, std::string(pathBytes, 'p'));
        paths.back().append(c.lineLength - fixed.size() - c.attachments * (perOption + pathBytes), 'q');
        std::vector<char*> staged;
        for (std::string& p : paths)
            staged.push_back(&p[0]);
        const size_t allocations = LiveAllocations();
        char* line = reinterpret_cast<char*>(1);
        EXPECT_EQ(BuildSendCommandLine("C:\\M", nullptr, staged.data(), static_cast<uint32_t>(staged.size()), &line),
                  c.outcome)
            << c.what;
        if (c.outcome == SendLineOutcome::Built) {
            ASSERT_NE(line, nullptr) << c.what;
            EXPECT_EQ(strlen(line), c.lineLength) << c.what;
            EXPECT_EQ(std::string(line, fixed.size()), fixed) << c.what;
        } else {
            EXPECT_EQ(line, nullptr) << c.what;
            EXPECT_EQ(LiveAllocations(), allocations) << c.what;
        }
        FreeBytes(line);
    }
    // The hand-off path counts the same way.
    std::string handOff(32766 - strlen("C:\\M\\corvenu.exe /file:\"\""), 'h');
    char* line = nullptr;
    EXPECT_EQ(BuildSendCommandLine("C:\\M", handOff.c_str(), nullptr, 0, &line), SendLineOutcome::Built);
    FreeBytes(line);
    handOff += 'h';
    EXPECT_EQ(BuildSendCommandLine("C:\\M", handOff.c_str(), nullptr, 0, &line), SendLineOutcome::TooLong);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(LiveAllocations(), 0u);
}

// The early refusal: a send whose line cannot fit even with the shortest staged paths is refused
// before any copy is made, and never one whose line might fit.
TEST(SendCommandLine, CanFitCountsTheShortestStagedPaths)
{
    const std::string folder = "C:\\T\\\\ostrimotemp";
    // "C:\\M\\corvenu.exe /send:" is 23 bytes; each attachment adds " /attach:" and a quoted path of
    // the folder, a backslash and one character.
    const uint32_t most = static_cast<uint32_t>((32766 - 23) / (1 + 8 + 2 + folder.size() + 2));
    const LeadByteTable single = LeadBytesOf(false), cp932 = LeadBytesOf(true);
    EXPECT_TRUE(SendCommandLineCanFit("C:\\M", nullptr, folder.c_str(), most, &single));
    EXPECT_FALSE(SendCommandLineCanFit("C:\\M", nullptr, folder.c_str(), most + 1, &single));
    EXPECT_TRUE(SendCommandLineCanFit("C:\\M", nullptr, folder.c_str(), 0, &single));
    EXPECT_FALSE(SendCommandLineCanFit("C:\\M", nullptr, folder.c_str(), UINT32_MAX, &single));
    // The hand-off piece counts too, and a double-byte folder by its characters.
    EXPECT_FALSE(SendCommandLineCanFit("C:\\M", "C:\\T\\vtr1.tmp", folder.c_str(), most, &single));
    const std::string wide = "C:\\\x93\xFA\\\\ostrimotemp"; // as many characters as folder, a byte more
    EXPECT_TRUE(SendCommandLineCanFit("C:\\M", nullptr, wide.c_str(), most, &cp932));
    EXPECT_FALSE(SendCommandLineCanFit("C:\\M", nullptr, wide.c_str(), most, &single));
    // Exactly those shortest paths, built: the bound is the real line's.
    std::vector<std::string> paths(most, folder + "\\a");
    std::vector<char*> staged;
    for (std::string& p : paths)
        staged.push_back(&p[0]);
    char* line = nullptr;
    EXPECT_EQ(BuildSendCommandLine("C:\\M", nullptr, staged.data(), most, &line), SendLineOutcome::Built);
    FreeBytes(line);
    std::string one = folder + "\\a";
    staged.push_back(&one[0]);
    EXPECT_EQ(BuildSendCommandLine("C:\\M", nullptr, staged.data(), most + 1, &line), SendLineOutcome::TooLong);
}

// Under a double-byte code page the platform's count is of characters: a line of far more bytes than
// the limit is built while its characters and the NUL fit, and refused one character later.
TEST(SendCommandLine, CountsADoubleByteLineInCharacters)
{
    LeadByteTable cp932;
    FillCodePage932LeadBytes(&cp932);
    const std::string fixed = "C:\\M\\corvenu.exe /send:"; // 23 characters
    const size_t perOption = 11; // " /attach:\"\"" around each path
    const struct {
        const char* what;
        size_t characters; // of the line, without the NUL
        SendLineOutcome outcome;
    } cases[] = {
        {"exactly at the limit", 32766, SendLineOutcome::Built},
        {"one character more", 32767, SendLineOutcome::TooLong},
    };
    for (const auto& c : cases) {
        // 200 attachments of double-byte characters ("\x93\xFA"), the last one filled up with ASCII.
        const size_t attachments = 200;
        const size_t left = c.characters - fixed.size() - attachments * perOption;
        std::vector<std::string> paths;
        for (size_t i = 0; i < attachments; ++i) {
            std::string path;
            for (size_t n = 0; n < left / attachments; ++n)
                path += "\x93\xFA";
            paths.push_back(path);
        }
        paths.back().append(left % attachments, 'q');
        std::vector<char*> staged;
        for (std::string& p : paths)
            staged.push_back(&p[0]);
        char* line = nullptr;
        EXPECT_EQ(BuildSendCommandLine("C:\\M", nullptr, staged.data(), attachments, &line, &cp932), c.outcome) << c.what;
        if (c.outcome == SendLineOutcome::Built) {
            ASSERT_NE(line, nullptr);
            EXPECT_GT(strlen(line), 2 * 30000u) << "the bytes are far beyond the limit";
        } else {
            EXPECT_EQ(line, nullptr);
        }
        FreeBytes(line);
        // Read byte by byte the same line is far too long.
        EXPECT_EQ(BuildSendCommandLine("C:\\M", nullptr, staged.data(), attachments, &line), SendLineOutcome::TooLong);
    }
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST(SendCommandLine, NoMemoryIsToldApartFromTooLong)
{
    char* staged[] = {const_cast<char*>("C:\\s\\a")};
    char* line = nullptr;
    FailAllocationsFrom(1);
    EXPECT_EQ(BuildSendCommandLine("C:\\M", "C:\\T\\v.tmp", staged, 1, &line), SendLineOutcome::NoMemory);
    FailAllocationsFrom(0);
    EXPECT_EQ(line, nullptr);
    EXPECT_EQ(LiveAllocations(), 0u);
}
