#include "safe_file_name.h"

#include "code_page_932.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Reduced(const char* fileName, const char* pathName, bool cp932 = false)
{
    const LeadByteTable lead = LeadBytesOf(cp932);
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
        {"NUL.", "_NUL"},      {"COM1", "_COM1"},       {"com9.log", "_com9.log"},     {"LPT1", "_LPT1"},
        {"lpt9.x", "_lpt9.x"}, {"sub\\CON", "_CON"},
        // The platform drops the blanks after a device name, so these open the device too.
        {"NUL ", "_NUL"},      {"nul .txt", "_nul .txt"}, {"CON  .log", "_CON  .log"}, {"LPT1 ", "_LPT1"},
        {"CONIN$", "_CONIN$"}, {"conout$.txt", "_conout$.txt"},
        {"COM0", "_COM0"},     {"lpt0.txt", "_lpt0.txt"}, {"Com5 .x", "_Com5 .x"},
        // Not devices:
        {"COM00", "COM00"},    {"COM10", "COM10"},      {"CONSOLE", "CONSOLE"},        {"xCON", "xCON"},
        {"LPT", "LPT"},        {"CO", "CO"},            {".con", ".con"},             {" CON", " CON"},
        {"CON x", "CON x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reduced(c.fileName, nullptr), c.safe) << c.fileName;
}

// The superscripts one, two and three name ports too; the core knows them only by the spellings the
// platform layer gives it for the code page.
TEST(SafeFileName, SuperscriptPortNamesAreComparedAsCharacters)
{
    SuperscriptSpellings cp1252 = {{"\xB9", "\xB2", "\xB3"}, {1, 1, 1}};
    SuperscriptSpellings none = {{"", "", ""}, {0, 0, 0}};
    // A made-up page that spells them with two bytes each, one of them with a second byte "\".
    SuperscriptSpellings twoBytes = {{"\x81\x41", "\x81\x42", "\x81\x5C"}, {2, 2, 2}};
    LeadByteTable single;
    FillSingleByteLeadBytes(&single);
    LeadByteTable cp932;
    FillCodePage932LeadBytes(&cp932);
    const struct {
        const SuperscriptSpellings* spellings;
        const LeadByteTable* leads;
        const char* fileName;
        const char* safe;
    } cases[] = {
        {&cp1252, &single, "COM\xB9", "_COM\xB9"},
        {&cp1252, &single, "com\xB2.txt", "_com\xB2.txt"},
        {&cp1252, &single, "LPT\xB3 .log", "_LPT\xB3 .log"},
        {&cp1252, &single, "lpt\xB9.a.b", "_lpt\xB9.a.b"},
        {&cp1252, &single, "COM\xB9\xB9", "COM\xB9\xB9"},
        {&cp1252, &single, "COM\xB4", "COM\xB4"},  // acute accent: no port
        {&cp1252, &single, "CON\xB9", "CON\xB9"},
        {&cp1252, &single, "COM\xB9" "1", "COM\xB9" "1"},
        {&cp1252, &single, "COM1", "_COM1"},
        {&none, &single, "COM\xB9.txt", "COM\xB9.txt"}, // bytes that spell another character here
        {nullptr, &single, "LPT\xB2", "LPT\xB2"},
        {&twoBytes, &cp932, "COM\x81\x41.txt", "_COM\x81\x41.txt"},
        {&twoBytes, &cp932, "LPT\x81\x5C", "_LPT\x81\x5C_"},
        {&twoBytes, &cp932, "COM\x81", "COM_"}, // half a spelling is no character
        {&twoBytes, &cp932, "COM\x81\x41\x81\x41", "COM\x81\x41\x81\x41"},
    };
    for (const auto& c : cases) {
        char buffer[260];
        ASSERT_TRUE(ReduceToSafeFileName(c.fileName, nullptr, c.leads, buffer, sizeof buffer, c.spellings)) << c.fileName;
        EXPECT_EQ(std::string(buffer), c.safe) << c.fileName;
    }
}

// In code page 932 a character may end in the byte "\": quoted on Corvenu's line, the name would end
// in a backslash before the closing quote, so a "_" follows such a last character.
TEST(SafeFileName, ANameEndingInATrailByteBackslashGetsAnUnderscore)
{
    const struct {
        const char* fileName;
        const char* safe;
    } cases[] = {
        {"\x94\x5C", "\x94\x5C_"},                 // NOU
        {"\x83\x5C", "\x83\x5C_"},                 // SO
        {"\x95\x5C", "\x95\x5C_"},                 // HYO
        {"a.\x8F\x5C", "a.\x8F\x5C_"},             // in the extension
        {"dir\\x\x83\x5C", "x\x83\x5C_"},          // after the reduction to the last component
        {"CON.\x83\x5C", "_CON.\x83\x5C_"},         // device and trail byte together
        {"\x95\x5C.txt", "\x95\x5C.txt"},           // not last: unchanged
        {"\x83\x7C", "\x83\x7C"},                   // "|" as a trail byte ends nothing
        {"\x83\x5C\x83\x5C", "\x83\x5C\x83\x5C_"},
        {"a\x83", "a_"},                             // a lone lead byte was "_" already
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reduced(c.fileName, nullptr, true), c.safe) << c.fileName;
    // A single-byte page has no such character: "\" there is a separator.
    EXPECT_EQ(Reduced("a\x94\x5C", nullptr, false), "attachment");
    EXPECT_EQ(Reduced("\x94\x5C", "C:\\src\\\x94\x5C", true), "\x94\x5C_"); // also from the path name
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

// The platform drops a name's trailing dots and blanks: removed before every other rule, so that
// Corvenu is handed the file's own name, the extension stays last and a device is still seen.
TEST(SafeFileName, TrailingDotsAndBlanksAreRemovedFirst)
{
    const struct {
        const char* fileName;
        const char* safe;
    } cases[] = {
        {"a. .", "a"},
        {".", "data.bin"},
        {"..", "data.bin"},
        {". .", "data.bin"},
        {"CON. .", "_CON"},
        {"plain.txt. . ", "plain.txt"},
        {"sub\\x. ", "x"},
        {" a .b", " a .b"}, // only at the end
        {"\x83\x40. ", "\x83\x40"},
        {"a\x83.", "a_"}, // a lead byte before a dot stands alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reduced(c.fileName, "C:\\src\\data.bin", true), c.safe) << c.fileName;
    EXPECT_EQ(Reduced(".", "C:\\src\\data.bin. "), "data.bin");
    EXPECT_EQ(Reduced(". .", "C:\\src\\. ."), "attachment");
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
    LeadByteTable cp932;
    FillCodePage932LeadBytes(&cp932);
    EXPECT_TRUE(ReduceToSafeFileName("ab\x83\x5C", nullptr, &cp932, buffer, sizeof buffer));
    EXPECT_FALSE(ReduceToSafeFileName("abc\x83\x5C", nullptr, &cp932, buffer, sizeof buffer)); // so does this one
    EXPECT_FALSE(ReduceToSafeFileName("a", nullptr, &lead, buffer, 0));
}
