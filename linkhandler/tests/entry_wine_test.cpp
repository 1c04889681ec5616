// Vantrel's start-up text and option tests, driven through exact command lines as the shell or a
// user would start it: what each line makes Vantrel do, and the exit code it ends with.
#include "vantrel_rig.h"

#include <gtest/gtest.h>

namespace {

const char kCorvenu[] = "C:\\rig\\corvenu";

class Entry : public testing::Test {
protected:
    void SetUp() override
    {
        ResetMailClients();
        InstallCorvenu(kCorvenu);
        SetCorvenuBehaviour(kCorvenu, 0, 0);
        TakeCorvenuRuns(kCorvenu);
        TakeBoxes();
    }
};

enum class Seen { Register, Unregister, Link };

struct EntryCase {
    std::string tail; // what follows the program's name, exactly
    Seen seen;
    std::string link; // what Corvenu gets behind "corvenu.exe ", escaped
};

// Runs one line and checks what the run did: a registration box, a removal box, or Corvenu's start.
void ExpectRun(const std::string& line, const EntryCase& c, const char* applicationName = nullptr)
{
    const RunResult run = RunCommandLine(line, applicationName);
    ASSERT_TRUE(run.started) << line;
    const std::vector<BoxSeen> boxes = TakeBoxes();
    switch (c.seen) {
    case Seen::Register:
        EXPECT_EQ(run.exitCode, 1u) << line;
        ExpectOnlyBox(boxes, "Vantrel Register Success", "", line);
        EXPECT_TRUE(RunsAfterGrace(kCorvenu).empty()) << line;
        break;
    case Seen::Unregister:
        EXPECT_EQ(run.exitCode, 1u) << line;
        ExpectOnlyBox(boxes, "Vantrel UnRegister Success", "", line);
        EXPECT_TRUE(RunsAfterGrace(kCorvenu).empty()) << line;
        break;
    case Seen::Link: {
        EXPECT_EQ(run.exitCode, 0u) << line;
        EXPECT_TRUE(boxes.empty()) << "expected no box, got \"" << (boxes.empty() ? "" : boxes[0].text) << "\" for " << line;
        const std::vector<CorvenuRun> runs = WaitForCorvenuRuns(kCorvenu, 1);
        ASSERT_EQ(runs.size(), 1u) << line;
        EXPECT_EQ(runs[0].commandLine, std::string(kCorvenu) + "\\corvenu.exe " + c.link) << line;
        break;
    }
    }
}

} // namespace

TEST_F(Entry, TextAfterTheProgramNamePicksTheAction)
{
    const std::string exe = InstallVantrel("entry\\Vantrel Folder");
    // Register before each removal, so that every removal has an entry to remove.
    const EntryCase cases[] = {
        {" -install", Seen::Register, ""},
        {" -uninstall", Seen::Unregister, ""},
        {" -INSTALL", Seen::Register, ""},
        {" -UnInstall", Seen::Unregister, ""},
        {" -Install", Seen::Register, ""},
        {" -UNINSTALL", Seen::Unregister, ""},
        {" -installer", Seen::Register, ""},
        {" -uninstallX", Seen::Unregister, ""},
        {" -install now", Seen::Register, ""},
        {" \t \t-uninstall", Seen::Unregister, ""},
        {"\t-install", Seen::Register, ""},
        {"-uninstall", Seen::Unregister, ""}, // nothing between the closing quote and the option
        {" -inst", Seen::Link, "-inst"},
        {" /install", Seen::Link, "/install"},
        {" install", Seen::Link, "install"},
        {" -uninstal", Seen::Link, "-uninstal"},
        {"", Seen::Link, ""},
        {"   ", Seen::Link, ""},
        {" mailto:a b  ", Seen::Link, "mailto:a%20b%20%20"},
        {" \t/mailto:x", Seen::Link, "/mailto:x"},
    };
    for (const EntryCase& c : cases)
        ExpectRun("\"" + exe + "\"" + c.tail, c);
}

TEST_F(Entry, UnquotedProgramPathEndsAtTheFirstControlByteOrBlank)
{
    const std::string exe = InstallVantrel("entry\\plain");
    const EntryCase cases[] = {
        {" -install", Seen::Register, ""},
        {"\t-uninstall", Seen::Unregister, ""},
        {"  \t -install", Seen::Register, ""},
        {" \t-uninstall trailing", Seen::Unregister, ""},
        {"", Seen::Link, ""},
        {" /mailto:someone@example.org", Seen::Link, "/mailto:someone@example.org"},
        {"  -INST", Seen::Link, "-INST"},
    };
    for (const EntryCase& c : cases)
        ExpectRun(exe + c.tail, c);
    // A control byte ends an unquoted name too; the program itself is named apart from the line here.
    ExpectRun(exe + "\x01-install", {"", Seen::Register, ""}, exe.c_str());
    ExpectRun(exe + "\x1F\x01-uninstall", {"", Seen::Unregister, ""}, exe.c_str());
    // An empty line has no text after a name either: it is an empty link.
    ExpectRun("", {"", Seen::Link, ""}, exe.c_str());
}

TEST_F(Entry, ProgramNameInQuotesMayHoldBlanksAndEndWithoutAClosingQuote)
{
    const std::string exe = InstallVantrel("entry\\with blank");
    ExpectRun("\"" + exe + "\" -install", {"", Seen::Register, ""});
    // No closing quote: the whole line is the name, so the text is empty and goes to Corvenu.
    ExpectRun("\"" + exe + " -install", {"", Seen::Link, ""}, exe.c_str());
    ExpectRun("\"" + exe + "\"\t\t-uninstall", {"", Seen::Unregister, ""});
}
