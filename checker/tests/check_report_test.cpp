/*
 * Fills reports by hand and compares their text form, JSON form, counts and exit code with exact
 * expected strings. Line adds one check through AddCheck and fills its two texts through JoinText;
 * Text and Json then collect what the two writers push into the Append sink. The report objects
 * are static and keep their lines from one use to the next, so a test or table row sets count to 0
 * before it adds its own. The later tests cover the limits: a text too long for its buffer, a full
 * report and a sink that refuses.
 */
#include "check_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The sink handed to both writers; context is the address of the std::string that Text and Json
// pass. It goes by count, not by a NUL, and its true tells the writer to go on.
bool Append(void* context, const char* bytes, size_t count)
{
    static_cast<std::string*>(context)->append(bytes, count);
    return true;
}

// Returns void because ASSERT_NE leaves the function with a plain return. That return ends this
// helper alone, so the calling test goes on and fails later on its text.
void Line(CheckReport* report, const char* id, CheckStatus status, const char* detail, const char* fix)
{
    CheckLine* line = AddCheck(report, id, status);
    ASSERT_NE(line, nullptr);
    // JoinText takes an array of pieces, so a single text goes in as an array of one. A text
    // longer than the field would arrive cut with a "..." mark, so expected strings must fit the
    // field.
    const char* const d[] = {detail};
    JoinText(line->detail, sizeof line->detail, d, 1);
    // An empty fix means that there is none: the text report then writes no Fix line and the JSON
    // report writes null.
    const char* const f[] = {fix};
    JoinText(line->fix, sizeof line->fix, f, 1);
}

// EXPECT, not ASSERT, since a function that returns a value cannot use ASSERT's plain return.
std::string Text(const CheckReport& report)
{
    std::string text;
    EXPECT_TRUE(WriteReportText(&report, Append, &text));
    return text;
}

// The product and version given here come back at the head of the object, so the full JSON string
// expected further down has to change with them.
std::string Json(const CheckReport& report)
{
    std::string text;
    EXPECT_TRUE(WriteReportJson(&report, "Vantrel", "1.2.1.0", Append, &text));
    return text;
}

} // namespace

TEST(CheckReport, TextHasOneLinePerCheckAFixAfterEachWarningAndProblemAndTheSummary)
{
    // Setting count to 0 is enough to empty the report: the writers and CountReport go by count,
    // not by what an earlier use left in the lines.
    static CheckReport report;
    report.count = 0;
    Line(&report, "corvenu.record", CheckStatus::Ok, "Corvenu's setup record names C:\\Program Files (x86)\\Corvenu", "");
    Line(&report, "default.user", CheckStatus::Warn,
         "your own default mail program is \"Other Client\": Simple MAPI sends go there", "VantrelCheck --make-default");
    Line(&report, "library.64", CheckStatus::Fail, "DllPath names C:\\x.dll, which does not exist",
         "run the Vantrel setup again");
    EXPECT_EQ(Text(report),
              "OK    corvenu.record: Corvenu's setup record names C:\\Program Files (x86)\\Corvenu\r\n"
              "WARN  default.user: your own default mail program is \"Other Client\": Simple MAPI sends go there\r\n"
              "      Fix: VantrelCheck --make-default\r\n"
              "FAIL  library.64: DllPath names C:\\x.dll, which does not exist\r\n"
              "      Fix: run the Vantrel setup again\r\n"
              "Summary: 1 ok, 1 warning, 1 problem\r\n");
    // One problem is enough for exit code 1, whatever the other lines say.
    EXPECT_EQ(ReportExitCode(&report), 1);
}

// A registry text may hold line breaks and other control characters: the text report stays one
// line per check, so that no line of a value reads as a check of its own.
TEST(CheckReport, ControlCharactersInATextDoNotStartALine)
{
    static CheckReport report;
    report.count = 0;
    // Five control characters go in (CR, LF, ESC, tab and 0x7F) and five question marks come out.
    // The printable rest of the escape sequence, "[2K", stays as it is.
    Line(&report, "default.user", CheckStatus::Fail,
         "your own default mail program is \"A\r\nOK    signature: forged\x1b[2K\tB\x7f\", which is not registered",
         "VantrelCheck --make-default");
    EXPECT_EQ(Text(report), "FAIL  default.user: your own default mail program is \"A??OK    signature: forged?[2K?B?\", "
                            "which is not registered\r\n"
                            "      Fix: VantrelCheck --make-default\r\n"
                            "Summary: 0 ok, 0 warnings, 1 problem\r\n");
}

TEST(CheckReport, SummaryCountsAndExitCode)
{
    static CheckReport report;
    // The rows pair singular with plural (1 warning, 0 or 2 warnings) and show that warnings alone
    // keep the exit code at 0: 13 ok and 1 warning give 0, while a single problem gives 1.
    const struct {
        size_t ok, warnings, problems;
        const char* summary;
        int exitCode;
    } cases[] = {
        {0, 0, 0, "Summary: 0 ok, 0 warnings, 0 problems\r\n", 0},
        {13, 1, 0, "Summary: 13 ok, 1 warning, 0 problems\r\n", 0},
        {2, 2, 2, "Summary: 2 ok, 2 warnings, 2 problems\r\n", 1},
        {0, 0, 1, "Summary: 0 ok, 0 warnings, 1 problem\r\n", 1},
    };
    for (const auto& c : cases) {
        report.count = 0;
        for (size_t i = 0; i < c.ok; ++i)
            Line(&report, "a", CheckStatus::Ok, "d", "");
        for (size_t i = 0; i < c.warnings; ++i)
            Line(&report, "b", CheckStatus::Warn, "d", "f");
        for (size_t i = 0; i < c.problems; ++i)
            Line(&report, "c", CheckStatus::Fail, "d", "f");
        const std::string text = Text(report);
        // Cuts off the check lines, whose number differs from row to row; with no checks the
        // summary starts at offset 0.
        EXPECT_EQ(text.substr(text.rfind("Summary")), c.summary);
        EXPECT_EQ(ReportExitCode(&report), c.exitCode) << c.summary;
        const ReportCounts counts = CountReport(&report);
        EXPECT_EQ(counts.ok, c.ok);
        EXPECT_EQ(counts.warnings, c.warnings);
        EXPECT_EQ(counts.problems, c.problems);
    }
}

TEST(CheckReport, JsonHoldsTheSameLinesWithNullForNoFix)
{
    static CheckReport report;
    report.count = 0;
    Line(&report, "program", CheckStatus::Ok, "the mailto command names C:\\V\\Vantrel.exe", "");
    Line(&report, "mailto.choice", CheckStatus::Warn, "mailto links open with \"Other\", not Vantrel",
         "VantrelCheck --default-apps");
    // The backslashes and quotes of the details come back escaped, the totals follow the array of
    // checks, and one CRLF ends the output after the closing brace.
    EXPECT_EQ(Json(report),
              "{\"product\":\"Vantrel\",\"version\":\"1.2.1.0\",\"checks\":["
              "{\"id\":\"program\",\"status\":\"ok\",\"detail\":\"the mailto command names C:\\\\V\\\\Vantrel.exe\",\"fix\":null},"
              "{\"id\":\"mailto.choice\",\"status\":\"warn\",\"detail\":\"mailto links open with \\\"Other\\\", not Vantrel\","
              "\"fix\":\"VantrelCheck --default-apps\"}],\"ok\":1,\"warnings\":1,\"problems\":0}\r\n");
}

TEST(CheckReport, JsonEscapesControlsAndReplacesBytesThatAreNotUtf8)
{
    const struct {
        const char* detail;
        const char* json;
    } cases[] = {
        {"tab\there", "tab\\u0009here"},
        {"line\r\nnext", "line\\u000d\\u000anext"},
        {"\x7F", "\\u007f"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},                 // UTF-8 stays
        {"\xF0\x9F\x93\xA7", "\xF0\x9F\x93\xA7"},                    // four bytes too
        {"C:\\\xE9t\xE9", "C:\\\\\\ufffdt\\ufffd"},                  // code page bytes are no UTF-8
        {"\xC0\xAF", "\\ufffd\\ufffd"},                              // an overlong slash
        {"\xED\xA0\x80", "\\ufffd\\ufffd\\ufffd"},                   // a surrogate
        {"\xE2\x82", "\\ufffd\\ufffd"},                              // cut short
    };
    static CheckReport report;
    for (const auto& c : cases) {
        report.count = 0;
        Line(&report, "x", CheckStatus::Ok, c.detail, "");
        const std::string json = Json(report);
        // The key and both quotes belong to the searched text, so a detail with something extra
        // before or after it does not match.
        const std::string expected = std::string("\"detail\":\"") + c.json + "\"";
        EXPECT_NE(json.find(expected), std::string::npos) << json;
    }
}

TEST(CheckReport, JoinCutsALongTextAtAWholeCharacterWithAMark)
{
    // Twelve bytes hold eleven characters and the NUL; the lengths of the texts below are chosen
    // around that edge.
    char buffer[12];
    // A null piece among the pieces is skipped and does not end the joining.
    const char* const fits[] = {"abc", nullptr, "def"};
    JoinText(buffer, sizeof buffer, fits, 3);
    EXPECT_STREQ(buffer, "abcdef");
    const char* const exact[] = {"abcdefghijk"};
    JoinText(buffer, sizeof buffer, exact, 1);
    EXPECT_STREQ(buffer, "abcdefghijk");
    // Twelve characters are one too many: eight are kept, the mark takes three and the NUL the
    // last byte.
    const char* const longer[] = {"abcdefghijkl"};
    JoinText(buffer, sizeof buffer, longer, 1);
    EXPECT_STREQ(buffer, "abcdefgh...");
    // The mark would split the two bytes of an accented letter: the letter goes whole.
    const char* const accented[] = {"abcdefg\xC3\xA9xyz"};
    // Seven letters, two bytes for the accented one and three more letters make twelve bytes, one
    // too many. Keeping eight bytes would leave half a character, so seven stay.
    JoinText(buffer, sizeof buffer, accented, 1);
    EXPECT_STREQ(buffer, "abcdefg...");
}

TEST(CheckReport, AFullReportTakesNoMoreLines)
{
    static CheckReport report;
    report.count = 0;
    for (int i = 0; i < CHECK_LINES_MAX; ++i)
        EXPECT_NE(AddCheck(&report, "x", CheckStatus::Ok), nullptr);
    // The refused call must leave count as it was, which the next line checks; a count past the
    // limit would lead the writers beyond the last line.
    EXPECT_EQ(AddCheck(&report, "x", CheckStatus::Ok), nullptr);
    EXPECT_EQ(report.count, size_t{CHECK_LINES_MAX});
}

TEST(CheckReport, ASinkThatStopsStopsTheWriting)
{
    static CheckReport report;
    report.count = 0;
    Line(&report, "x", CheckStatus::Fail, "d", "f");
    // A lambda without captures converts to a plain function pointer, so the counter has to travel
    // through context.
    int calls = 0;
    auto refuse = [](void* context, const char*, size_t) {
        ++*static_cast<int*>(context);
        return false;
    };
    EXPECT_FALSE(WriteReportText(&report, refuse, &calls));
    EXPECT_FALSE(WriteReportJson(&report, "Vantrel", "1", refuse, &calls));
    // Two calls in all, one from each writer: neither calls the sink again after its first false.
    EXPECT_EQ(calls, 2);
}
