#include "diagnostic_line.h"

#include "code_page_932.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LineCase {
    const char* subject;
    unsigned long error;
    size_t capacity;
    bool formatted;
    const char* line;
};

TEST(DiagnosticLine, NamesSourceStepSubjectAndCodeAndCutsOnlyTheSubject)
{
    const LineCase cases[] = {
        {"SOFTWARE\\Clients\\Mail\\Vantrel\\Protocols", 5, kDiagnosticLineCapacity, true,
         "Vantrel: RegCreateKeyExA SOFTWARE\\Clients\\Mail\\Vantrel\\Protocols: error 5"},
        {nullptr, 0, kDiagnosticLineCapacity, true, "Vantrel: RegCreateKeyExA: error 0"},
        {"", 4294967295UL, kDiagnosticLineCapacity, true, "Vantrel: RegCreateKeyExA: error 4294967295"},
        // Exactly full: "Vantrel: RegCreateKeyExA abc: error 5" is 37 bytes and its NUL.
        {"abc", 5, 38, true, "Vantrel: RegCreateKeyExA abc: error 5"},
        {"abcd", 5, 38, true, "Vantrel: RegCreateKeyExA ...: error 5"},
        {"abcdefgh", 5, 40, true, "Vantrel: RegCreateKeyExA ab...: error 5"},
        // No room even for the cut mark: the subject goes, the code stays.
        {"abcdefgh", 5, 36, true, "Vantrel: RegCreateKeyExA: error 5"},
        {"abc", 5, 33, false, ""},
        {"abc", 5, 0, false, nullptr},
    };
    for (const LineCase& c : cases) {
        char line[kDiagnosticLineCapacity] = "untouched";
        EXPECT_EQ(FormatDiagnosticLine(line, c.capacity, "Vantrel", "RegCreateKeyExA", c.subject, c.error, nullptr),
                  c.formatted)
            << "capacity " << c.capacity;
        if (c.line != nullptr) {
            EXPECT_EQ(std::string(line), c.line) << "capacity " << c.capacity;
            EXPECT_LT(std::string(line).size(), c.capacity);
        }
    }
}

// A caller's path holding CR or LF would make one line read as two well-formed lines: every control
// byte of a subject shows as "?". Under a double-byte page the subject ends on a whole character,
// cut or not, so that the line never ends in half of one.
TEST(DiagnosticLine, ASubjectForgesNoLineAndEndsOnAWholeCharacter)
{
    const struct {
        const char* subject;
        bool cp932;
        size_t capacity;
        const char* line;
    } cases[] = {
        {"C:\\a.txt\r\nostrimo: CopyFileA C:\\b: error 5", false, kDiagnosticLineCapacity,
         "ostrimo: CreateFileA C:\\a.txt??ostrimo: CopyFileA C:\\b: error 5: error 2"},
        {"\x01\x1F\x7F\t\x20", false, kDiagnosticLineCapacity, "ostrimo: CreateFileA ???? : error 2"},
        {"a\x81", true, kDiagnosticLineCapacity, "ostrimo: CreateFileA a: error 2"},
        {"a\x81", false, kDiagnosticLineCapacity, "ostrimo: CreateFileA a\x81: error 2"},
        {"a\x81\x81", true, kDiagnosticLineCapacity, "ostrimo: CreateFileA a\x81\x81: error 2"},
        // "ostrimo: CreateFileA " and "...: error 2" leave 4 bytes of a 38-byte line for the subject.
        {"abcdefgh", true, 38, "ostrimo: CreateFileA abcd...: error 2"},
        {"abc\x93\xFA" "defg", true, 38, "ostrimo: CreateFileA abc...: error 2"},
        {"abc\x93\xFA" "defg", false, 38, "ostrimo: CreateFileA abc\x93...: error 2"},
        {"ab\x93\xFA" "defg", true, 38, "ostrimo: CreateFileA ab\x93\xFA...: error 2"},
        {"abc\x81\n\x93\xFA" "zz", true, 38, "ostrimo: CreateFileA abc...: error 2"},
    };
    for (const auto& c : cases) {
        const LeadByteTable leads = LeadBytesOf(c.cp932);
        char line[kDiagnosticLineCapacity];
        ASSERT_TRUE(FormatDiagnosticLine(line, c.capacity, "ostrimo", "CreateFileA", c.subject, 2, &leads));
        EXPECT_EQ(std::string(line), c.line) << testing::PrintToString(c.subject);
    }
}

} // namespace
