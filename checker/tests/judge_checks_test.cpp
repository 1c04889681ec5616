/*
 * Feeds made-up facts to the judges, which turn what was found on a machine into one report line
 * each, and checks that line's status, its wording and in places its fix or id. Each test walks a
 * list of cases and passes its judge through one helper, which empties a report, runs the judge
 * and hands back the single line. Wording is mostly checked as a fragment of the detail, so the
 * rest of a sentence can change without breaking a test.
 */
#include "judge_checks.h"

#include "checker_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The one line a judge added, as status and fix; the detail is checked where it says something.
template <typename Judge>
CheckLine Judged(Judge judge)
{
    // The report is static and so survives from one case to the next, which is why its count is
    // reset before each run; otherwise the second case would start with the first one's line still
    // counted.
    static CheckReport report;
    report.count = 0;
    judge(&report);
    // This is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    // If the judge added nothing, the line returned below is not one it wrote.
    EXPECT_EQ(report.count, 1u);
    return report.lines[0];
}

// Turns a status into a word so that a failed assertion prints it readably. The callers wrap one
// side in std::string, which makes the comparison one of text and not of two pointers.
const char* Word(CheckStatus status)
{
    return status == CheckStatus::Ok ? "OK" : status == CheckStatus::Warn ? "WARN" : "FAIL";
}

} // namespace

TEST(JudgeDefaults, TheMachinesAndTheUsersDefaultsByWhatTheyName)
{
    // A missing default is a warning for the machine but fine for the user. The third flag is what
    // separates "Removed Client", which fails, from "Other Client", which only warns. "Vantrel2"
    // shows that the whole name is compared and not just its beginning.
    const struct {
        bool user;
        DefaultFacts facts;
        CheckStatus status;
    } cases[] = {
        {false, {true, "Vantrel", true, false}, CheckStatus::Ok},
        {false, {true, "VANTREL", true, false}, CheckStatus::Ok}, // key names ignore case
        {false, {true, "Other Client", true, false}, CheckStatus::Warn},
        {false, {false, "", false, false}, CheckStatus::Warn},
        {false, {true, "Removed Client", false, false}, CheckStatus::Fail},
        {false, {true, "Vantrel2", true, false}, CheckStatus::Warn},
        {true, {false, "", false, false}, CheckStatus::Ok}, // the machine's applies
        {true, {true, "Vantrel", true, false}, CheckStatus::Ok},
        {true, {true, "Other Client", true, false}, CheckStatus::Warn},
        {true, {true, "Removed Client", false, false}, CheckStatus::Fail},
        // There, but no client's name: Simple MAPI reads it all the same and finds nothing.
        {false, {true, "a value that is not a text", false, true}, CheckStatus::Fail},
        {true, {true, "a value that is not a text", false, true}, CheckStatus::Fail},
    };
    for (const auto& c : cases) {
        const CheckLine line = Judged([&](CheckReport* r) {
            if (c.user)
                JudgeUserDefault(r, c.facts);
            else
                JudgeMachineDefault(r, "default.machine.64", c.facts);
        });
        EXPECT_EQ(Word(line.status), std::string(Word(c.status))) << c.facts.client << (c.user ? " (user)" : "");
        // Every status other than OK must carry the same fix, for the machine's default and the
        // user's alike, and OK must carry none.
        EXPECT_EQ(std::string(line.fix), c.status == CheckStatus::Ok ? "" : FIX_MAKE_DEFAULT) << c.facts.client;
        // An absent default has no name to look for in the detail, and an OK line is not held to
        // naming the client.
        if (c.facts.present && c.status != CheckStatus::Ok) {
            // A real name is expected in quotes, as in "Other Client", and the description of an
            // unreadable value in parentheses, so that it cannot be taken for a client's name.
            const std::string named = c.facts.unreadable ? std::string("(") + c.facts.client + ")"
                                                         : std::string("\"") + c.facts.client + "\"";
            EXPECT_NE(std::string(line.detail).find(named), std::string::npos) << line.detail;
        }
    }
}

TEST(JudgeMailtoChoice, OnlyVantrelsProgIdIsOk)
{
    // Unlike the client's name above, the ProgId must agree in case as well: "vantrel.mailto"
    // warns. An empty and a null choice are both accepted as input and warn too; nothing here
    // fails outright.
    const struct {
        const char* progId;
        CheckStatus status;
    } cases[] = {
        {"Vantrel.mailto", CheckStatus::Ok},
        {"vantrel.mailto", CheckStatus::Warn},
        {"Other.mailto", CheckStatus::Warn},
        {"", CheckStatus::Warn},
        {nullptr, CheckStatus::Warn},
    };
    for (const auto& c : cases) {
        const CheckLine line = Judged([&](CheckReport* r) { JudgeMailtoChoice(r, c.progId); });
        EXPECT_EQ(Word(line.status), std::string(Word(c.status))) << (c.progId ? c.progId : "(none)");
        EXPECT_EQ(std::string(line.fix), c.status == CheckStatus::Ok ? "" : FIX_DEFAULT_APPS);
    }
}

TEST(JudgeRecord, EachOutcomeOfTheLookupWithTheBoxALinkWouldShow)
{
    // The text in the last column must occur in the detail letter for letter, so a change of
    // wording in the judge has to be made here too.
    const struct {
        LocateOutcome outcome;
        CheckStatus status;
        const char* said;
    } cases[] = {
        {LocateOutcome::Found, CheckStatus::Ok, "Corvenu's setup record names C:\\Corvenu"},
        {LocateOutcome::SetupKeyMissing, CheckStatus::Fail, "Illigal Corvenu Registry Setup"},
        {LocateOutcome::FolderSizeUnreadable, CheckStatus::Fail, "no InstallFolder value"},
        {LocateOutcome::FolderUnreadable, CheckStatus::Fail, "cannot be read"},
    };
    for (const auto& c : cases) {
        // The folder is passed with every outcome, even those where the lookup found none; only
        // the text for Found is expected to name it.
        const CheckLine line = Judged([&](CheckReport* r) { JudgeRecord(r, c.outcome, "C:\\Corvenu"); });
        EXPECT_EQ(Word(line.status), std::string(Word(c.status))) << c.said;
        EXPECT_NE(std::string(line.detail).find(c.said), std::string::npos) << line.detail;
        EXPECT_EQ(std::string(line.id), "corvenu.record");
    }
}

TEST(JudgeLibrary, AnExistingOstrimoOfTheViewsBitnessThatSends)
{
    // The facts are given by position, and some cases differ in a single flag, which fixes the
    // order of the judge's questions. "a folder" is "missing" with the seventh flag set, and
    // "locked" is "no image" with the eighth, so both must be asked before the more general answer
    // is given. "no image" also lacks the library's name and the send function, yet its bitness is
    // what gets reported.
    const struct {
        const char* what;
        LibraryFacts facts;
        CheckStatus status;
        const char* said;
    } cases[] = {
        {"healthy", {"C:\\o.dll", true, true, 64, true, true, false, false}, CheckStatus::Ok, "ostrimo for 64-bit programs"},
        {"no DllPath", {nullptr, false, false, 0, false, false, false, false}, CheckStatus::Fail, "has no DllPath"},
        {"missing", {"C:\\o.dll", false, false, 0, false, false, false, false}, CheckStatus::Fail, "does not exist"},
        {"32 bits", {"C:\\o.dll", true, true, 32, true, true, false, false}, CheckStatus::Fail, "not a 64-bit library"},
        {"no image", {"C:\\o.dll", true, false, 0, false, false, false, false}, CheckStatus::Fail, "not a 64-bit library"},
        {"another library", {"C:\\o.dll", true, true, 64, false, true, false, false}, CheckStatus::Fail, "not ostrimo's"},
        {"no send", {"C:\\o.dll", true, true, 64, true, false, false, false}, CheckStatus::Fail, "no MAPISendMail"},
        {"a folder", {"C:\\o.dll", false, false, 0, false, false, true, false}, CheckStatus::Fail, "is a folder"},
        {"locked", {"C:\\o.dll", true, false, 0, false, false, false, true}, CheckStatus::Fail, "cannot be read"},
    };
    for (const auto& c : cases) {
        // The view is 64-bit in all cases, so the "32 bits" library fails only for not fitting it.
        const CheckLine line = Judged([&](CheckReport* r) { JudgeLibrary(r, "library.64", 64, c.facts); });
        EXPECT_EQ(Word(line.status), std::string(Word(c.status))) << c.what;
        EXPECT_NE(std::string(line.detail).find(c.said), std::string::npos) << c.what << ": " << line.detail;
    }
}

TEST(JudgeSignatures, AnyBrokenFailsAnyUnsignedWarns)
{
    const SignedFile verified = {"C:\\a", SignatureState::Verified, 0};
    const SignedFile unsignedFile = {"C:\\b", SignatureState::Unsigned, 0x800B0100};
    const SignedFile broken = {"C:\\c", SignatureState::Broken, 0x80096010};
    // The broken file comes second, after an unsigned one, so the judge cannot stop at the first
    // file that is not verified. No files at all must warn and not pass as if all had verified.
    // "verify" also occurs in "does not verify", so in the first case it is the status that tells
    // them apart.
    const struct {
        std::vector<SignedFile> files;
        CheckStatus status;
        const char* said;
    } cases[] = {
        {{verified, verified}, CheckStatus::Ok, "verify"},
        {{verified, unsignedFile}, CheckStatus::Warn, "C:\\b is not signed"},
        {{unsignedFile, broken}, CheckStatus::Fail, "C:\\c does not verify (0x80096010)"},
        {{}, CheckStatus::Warn, "no file"},
    };
    for (const auto& c : cases) {
        // For the empty case data() may be null, so the judge has to go by the count of 0 and not
        // read the pointer.
        const CheckLine line = Judged([&](CheckReport* r) { JudgeSignatures(r, c.files.data(), c.files.size()); });
        EXPECT_EQ(Word(line.status), std::string(Word(c.status))) << c.said;
        EXPECT_NE(std::string(line.detail).find(c.said), std::string::npos) << line.detail;
    }
}

TEST(JudgeSend, ZeroIsOkEveryOtherResultFailsWithItsName)
{
    // The number 4000000000 is above 2147483647, so printing it as a signed 32-bit value would
    // show -294967296 and fail the case. 7 is a small number that still has no name. The two SEND_
    // constants travel in the same unsigned long as real results, but must be explained in words
    // of their own.
    const struct {
        unsigned long code;
        CheckStatus status;
        const char* said;
    } cases[] = {
        {0, CheckStatus::Ok, "went through the 32-bit mapi32.dll"},
        {1, CheckStatus::Fail, "returned 1 (MAPI_E_USER_ABORT)"},
        {3, CheckStatus::Fail, "returned 3 (MAPI_E_LOGIN_FAILURE)"},
        {26, CheckStatus::Fail, "returned 26 (MAPI_E_NOT_SUPPORTED)"},
        {7, CheckStatus::Fail, "returned 7 (not a Simple MAPI result)"},
        {4000000000ul, CheckStatus::Fail, "returned 4000000000 (not a Simple MAPI result)"},
        {SEND_NO_DISPATCHER, CheckStatus::Fail, "could not be loaded"},
        {SEND_TWIN_NOT_RUN, CheckStatus::Fail, "could not be run"},
    };
    for (const auto& c : cases) {
        const CheckLine line = Judged([&](CheckReport* r) { JudgeSend(r, "send.32", c.code); });
        EXPECT_EQ(Word(line.status), std::string(Word(c.status))) << c.code;
        EXPECT_NE(std::string(line.detail).find(c.said), std::string::npos) << line.detail;
    }
}
