#include "safe_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Reduced(const char* fileName, const char* pathName, bool cp932 = false)
{
    LeadByteTable lead;
    if (cp932)
        FillCodePage932LeadBytes(&lead);
    else
        FillSingleByteLeadBytes(&lead);
    char buffer[260];
    EXPECT_TRUE(ReduceToSafeFileName(fileName, pathName, &lead, buffer, sizeof buffer));
    return buffer;
}

} // namespace

TEST(SafeFileName, KeepsOnlyTheLastComponent)
{
    const struct {
        const char* fileName;
        const char* safe;
    } cases[] = {
        {"report.doc", "report.doc"},
        {"sub\\report.doc", "report.doc"},
        {"sub/report.doc", "report.doc"},
        {"C:report.doc", "report.doc"},
        {"C:\\Windows\\system.ini", "system.ini"},
        {"..\\..\\escape.txt", "escape.txt"},
        {"\\\\server\\share\\x.y", "x.y"},
        {"a:b/c\\d", "d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reduced(c.fileName, "C:\\src\\ignored.bin"), c.safe) << c.fileName;
}

TEST(SafeFileName, ReplacesBytesTheFileSystemRefuses)
{
    const struct {
        const char* fileName;
        const char* safe;
    } cases[] = {
        {"a<b>c\"d|e?f*g.txt", "a_b_c_d_e_f_g.txt"},
        {"tab\there\x01\x1F.txt", "tab_here__.txt"},
        {"space and \x7F ok", "space and \x7F ok"}, // only the listed bytes change
        {"\xE9t\xE9.txt", "\xE9t\xE9.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reduced(c.fileName, nullptr), c.safe) << c.fileName;
}

TEST(SafeFileName, DeviceNamesGetALeadingUnderscore)
{
    const struct {
        const char* fileName;
        const char* safe;
    } cases[] = {
        {"CON", "_CON"},       {"con.txt", "_con.txt"}, {"Prn.tar.gz", "_Prn.tar.gz"}, {"aux", "_aux"},
        {"NUL.", "_NUL."},     {"COM1", "_COM1"},       {"com9.log", "_com9.log"},     {"LPT1", "_LPT1"},
        {"lpt9.x", "_lpt9.x"}, {"sub\\CON", "_CON"},
        // The platform drops the blanks after a device name, so these open the device too.
        {"NUL ", "_NUL "},     {"nul .txt", "_nul .txt"}, {"CON  .log", "_CON  .log"}, {"LPT1 ", "_LPT1 "},
        {"CONIN$", "_CONIN$"}, {"conout$.txt", "_conout$.txt"},
        // Not devices:
        {"COM0", "COM0"},      {"COM10", "COM10"},      {"CONSOLE", "CONSOLE"},        {"xCON", "xCON"},
        {"LPT", "LPT"},        {"CO", "CO"},            {".con", ".con"},             {" CON", " CON"},
        {"CON x", "CON x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reduced(c.fileName, nullptr), c.safe) << c.fileName;
}

TEST(SafeFileName, FallsBackToThePathNameThenToAttachment)
{
    const char* const kNull = nullptr;
    const struct {
        const char* fileName;
        const char* pathName;
        const char* safe;
    } cases[] = {
        {kNull, "C:\\src\\data.bin", "data.bin"},
        {"", "C:\\src\\data.bin", "data.bin"},
        {".", "C:\\src\\data.bin", "data.bin"},
        {"..", "C:\\src\\data.bin", "data.bin"},
        {"sub\\", "C:\\src\\data.bin", "data.bin"},
        {"sub\\..", "C:\\src\\con.bin", "_con.bin"}, // the fallback is treated the same way
        {"", "C:\\src\\a|b", "a_b"},
        {"", "C:\\src\\", "attachment"},
        {"", "..", "attachment"},
        {kNull, kNull, "attachment"},
        // The platform drops trailing dots and blanks: these would name the staging folder itself.
        {"...", "C:\\src\\data.bin", "data.bin"},
        {" ", "C:\\src\\data.bin", "data.bin"},
        {". .", "C:\\src\\data.bin", "data.bin"},
        {".x", "C:\\src\\data.bin", ".x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reduced(c.fileName, c.pathName), c.safe) << (c.fileName ? c.fileName : "(null)");
}

TEST(SafeFileName, DoubleByteCharactersStayWhole)
{
    // 0x95 0x5C and 0x83 0x7C: trail bytes that read as "\" and "|" on their own.
    EXPECT_EQ(Reduced("\x95\x5C.txt", nullptr, true), "\x95\x5C.txt");
    EXPECT_EQ(Reduced("dir\\\x83\x7C", nullptr, true), "\x83\x7C");
    EXPECT_EQ(Reduced("\x95\x5C.txt", nullptr, false), ".txt");
}

TEST(SafeFileName, ALeadByteWithoutItsTrailByteIsReplaced)
{
    // No trail byte lies below 0x40: the byte after such a lead byte keeps its own meaning.
    const struct {
        const char* fileName;
        const char* safe;
    } cases[] = {
        {"a\x95", "a_"},
        {"\x83\x83\x83", "\x83\x83_"},
        {"a\x83\"b.txt", "a__b.txt"},
        {"..\x83/evil.txt", "evil.txt"},
        {"a\x83\x0A.txt", "a__.txt"},
        {"a\x83 b", "a_ b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reduced(c.fileName, nullptr, true), c.safe) << c.fileName;
}

TEST(SafeFileName, RefusesWhatDoesNotFit)
{
    LeadByteTable lead;
    FillSingleByteLeadBytes(&lead);
    char buffer[6];
    EXPECT_TRUE(ReduceToSafeFileName("abcde", nullptr, &lead, buffer, sizeof buffer));
    EXPECT_FALSE(ReduceToSafeFileName("abcdef", nullptr, &lead, buffer, sizeof buffer));
    EXPECT_FALSE(ReduceToSafeFileName("LPT1.x", nullptr, &lead, buffer, sizeof buffer)); // the "_" counts
    EXPECT_FALSE(ReduceToSafeFileName("a", nullptr, &lead, buffer, 0));
}
