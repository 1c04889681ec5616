#include "diagnostic_line.h"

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
        EXPECT_EQ(FormatDiagnosticLine(line, c.capacity, "Vantrel", "RegCreateKeyExA", c.subject, c.error),
                  c.formatted)
            << "capacity " << c.capacity;
        if (c.line != nullptr) {
            EXPECT_EQ(std::string(line), c.line) << "capacity " << c.capacity;
            EXPECT_LT(std::string(line).size(), c.capacity);
        }
    }
}

} // namespace
