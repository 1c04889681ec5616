#include "link_command_line.h"

#include "heap_bytes.h"
#include "test_allocator.h"

#include <gtest/gtest.h>

#include <climits>
#include <string.h>

#include <string>

namespace {

std::string Built(const char* folder, unsigned long byteCount, const std::string& link)
{
    char* line = BuildLinkCommandLine(folder, byteCount, link.c_str());
    EXPECT_NE(line, nullptr) << "link \"" << link << "\"";
    if (line == nullptr)
        return std::string();
    std::string text = line;
    FreeBytes(line);
    return text;
}

} // namespace

TEST(BuildLinkCommandLine, PutsTheEscapedLinkBehindTheProgramAndOneBlank)
{
    const struct {
        const char* folder;
        unsigned long byteCount;
        const char* link;
        const char* line;
    } cases[] = {
        {"C:\\Mail", 8, "/mailto:a b", "C:\\Mail\\corvenu.exe /mailto:a%20b"},
        {"C:\\Mail", 7, "/mailto:x", "C:\\Mail\\corvenu.exe /mailto:x"},
        {"C:\\Mail", 8, "", "C:\\Mail\\corvenu.exe "},
        {"", 0, "mailto:x", "\\corvenu.exe mailto:x"},
        {"C:\\Mail\\", 9, "x", "C:\\Mail\\\\corvenu.exe x"},
        {"C:\\Program Files\\Corvenu", 25, "x", "C:\\Program Files\\Corvenu\\corvenu.exe x"},
        {"C:\\Mail", 8, "a\r\nb#c d", "C:\\Mail\\corvenu.exe a%0D%0Ab%23c%20d"},
        {"C:\\Mail", 8, "a%20b%", "C:\\Mail\\corvenu.exe a%20b%"},
        {"C:\\Mail", 8, "trailing  ", "C:\\Mail\\corvenu.exe trailing%20%20"},
        {"C:\\Mail", 8, "x\t\"y", "C:\\Mail\\corvenu.exe x%09%22y"},
        {"C:\\Mail", 8, "\x01\x1F\x7F", "C:\\Mail\\corvenu.exe %01%1F%7F"},
        {"C:\\Mail", 8, "\x80\xE9\xFF\x81\x40", "C:\\Mail\\corvenu.exe \x80\xE9\xFF\x81\x40"},
        // A quote from a web page would otherwise open an option of its own on Corvenu's line.
        {"C:\\Mail", 8, "/mailto:a?body=x\" /attach:\"C:\\secret.txt",
         "C:\\Mail\\corvenu.exe /mailto:a?body=x%22%20/attach:%22C:\\secret.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Built(c.folder, c.byteCount, c.link), c.line) << "link \"" << c.link << "\"";
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST(BuildLinkCommandLine, EscapesExactlyTheControlBytesBlankQuoteNumberSignAndDelete)
{
    // Written out byte by byte: the control bytes, the blank, the quote, the number sign and delete.
    static const unsigned char kEscaped[] = {
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,
        0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20,
        0x22, 0x23, 0x7F,
    };
    for (int b = 1; b < 256; ++b) {
        const bool escaped = memchr(kEscaped, b, sizeof kEscaped) != nullptr;
        EXPECT_EQ(IsEscapedLinkByte(static_cast<unsigned char>(b)), escaped) << "byte " << b;
        char expected[4] = {static_cast<char>(b), '\0', '\0', '\0'};
        if (escaped) {
            expected[0] = '%';
            expected[1] = "0123456789ABCDEF"[b >> 4];
            expected[2] = "0123456789ABCDEF"[b & 15];
        }
        const std::string link(1, static_cast<char>(b));
        EXPECT_EQ(Built("C:\\M", 5, link), std::string("C:\\M\\corvenu.exe ") + expected) << "byte " << b;
        EXPECT_EQ(LinkCommandLineSize(5, link.c_str()), escaped ? 38u : 36u) << "byte " << b;
    }
}

TEST(LinkCommandLineSize, CountsThirtyAndThreePerEscapedByteAndOnePerOther)
{
    const struct {
        unsigned long byteCount;
        const char* link;
        size_t size;
    } cases[] = {
        {8, "ab cd ef12", 52}, // 10 bytes, 2 of them blanks: 8 + 30 + 8 + 6
        {0, "", 30},
        {7, "", 37},
        {8, "\r\n#\t\"", 53},
        {8, "%20", 41},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkCommandLineSize(c.byteCount, c.link), c.size) << c.link;
    EXPECT_EQ(LinkCommandLineSize(ULONG_MAX, "x"), 0u); // never wraps round to a small block
}

TEST(BuildLinkCommandLine, GivesNullAndLeavesNothingWhenNoMemory)
{
    FailAllocationsFrom(1);
    EXPECT_EQ(BuildLinkCommandLine("C:\\Mail", 8, "/mailto:x"), nullptr);
    FailAllocationsFrom(0);
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST(BuildLinkCommandLine, RefusesAByteCountTooSmallForTheFolder)
{
    const std::string folder(100, 'f');
    EXPECT_EQ(BuildLinkCommandLine(folder.c_str(), 0, "x"), nullptr);
    EXPECT_EQ(LiveAllocations(), 0u);
    // A count that leaves out the NUL still leaves room: the 30 bytes cover the suffix and more.
    EXPECT_EQ(Built(folder.c_str(), 100, "x"), folder + "\\corvenu.exe x");
}
