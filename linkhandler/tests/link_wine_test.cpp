// The mailto road end to end: the line Corvenu receives for each link, the messages of the lookup
// and of a failed start, and the forms of Corvenu's folder that reach the command line unchanged.
#include "vantrel_rig.h"

#include <gtest/gtest.h>

namespace {

const char kCorvenu[] = "C:\\rig\\corvenu";

class Link : public testing::Test {
protected:
    void SetUp() override
    {
        RemoveSetupRecord();
        TakeBoxes();
        exe_ = InstallVantrel("link\\vantrel");
    }
    // Runs Vantrel with the link as the registered command passes it, and expects exit code 0.
    RunResult RunWithLink(const std::string& link)
    {
        const std::string line = "\"" + exe_ + "\" " + link;
        const RunResult run = RunCommandLine(line);
        EXPECT_TRUE(run.started) << line;
        EXPECT_EQ(run.exitCode, 0u) << line;
        return run;
    }
    std::string exe_;
};

} // namespace

TEST_F(Link, CorvenuGetsTheLinkWithEveryDangerousByteEscaped)
{
    InstallCorvenu(kCorvenu);
    const struct {
        std::string link;
        std::string handed;
    } cases[] = {
        {"/mailto:someone@example.org", "/mailto:someone@example.org"},
        {"/mailto:a@b?subject=two words", "/mailto:a@b?subject=two%20words"},
        {"/mailto:a@b#frag", "/mailto:a@b%23frag"},
        {"/mailto:a@b?body=line\r\nnext", "/mailto:a@b?body=line%0D%0Anext"},
        {"/mailto:a@b?subject=%20already%", "/mailto:a@b?subject=%20already%"},
        {"/mailto:a@b?subject=tab\there", "/mailto:a@b?subject=tab%09here"},
        {"/mailto:a\x01\x02\x1B\x1F\x7F", "/mailto:a%01%02%1B%1F%7F"},
        {"/mailto:caf\xE9\xA0\xFF\xC0", "/mailto:caf\xE9\xA0\xFF\xC0"},
        {"/mailto:a@b  ", "/mailto:a@b%20%20"},
        {"mailto:no-slash", "mailto:no-slash"},
        {"\\\"quoted\\\"", "\\%22quoted\\%22"},
    };
    TakeDebugLines();
    for (const auto& c : cases) {
        RunWithLink(c.link);
        const std::vector<CorvenuRun> runs = WaitForCorvenuRuns(kCorvenu, 1);
        ASSERT_EQ(runs.size(), 1u) << c.link;
        EXPECT_EQ(runs[0].commandLine, std::string(kCorvenu) + "\\corvenu.exe " + c.handed)
            << "link " << Hex(c.link);
        EXPECT_TRUE(TakeBoxes().empty()) << c.link;
        ExpectDiagnostic("", c.link);
    }
}

TEST_F(Link, AQuoteInAWebPageLinkCannotAddAnOptionOfItsOwn)
{
    InstallCorvenu(kCorvenu);
    WriteWholeFile("C:\\rig\\secret.txt", "private");
    RunWithLink("/mailto:a@b?body=x\" /attach:\"C:\\rig\\secret.txt");
    const std::vector<CorvenuRun> runs = WaitForCorvenuRuns(kCorvenu, 1);
    const std::vector<BoxSeen> boxes = TakeBoxes();
    EXPECT_TRUE(boxes.empty()) << boxes[0].text << " / " << boxes[0].caption;
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].commandLine,
              std::string(kCorvenu) + "\\corvenu.exe /mailto:a@b?body=x%22%20/attach:%22C:\\rig\\secret.txt");
    EXPECT_TRUE(runs[0].handed.empty()) << "Corvenu was handed " << runs[0].handed[0].path;
}

TEST_F(Link, TheRegisteredCommandHandsTheLinkOn)
{
    InstallCorvenu(kCorvenu);
    ResetMailClients();
    ASSERT_EQ(RunCommandLine("\"" + exe_ + "\" -install").exitCode, 1u);
    TakeBoxes();
    std::string command = ReadValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\Protocols\\mailto\\shell\\open\\command", nullptr).data;
    ASSERT_FALSE(command.empty());
    command.resize(command.size() - 1); // its NUL
    const size_t at = command.find("%1");
    ASSERT_NE(at, std::string::npos) << command;
    command.replace(at, 2, "mailto:someone@example.org?subject=Hello there#x");
    EXPECT_EQ(RunCommandLine(command).exitCode, 0u);
    const std::vector<CorvenuRun> runs = WaitForCorvenuRuns(kCorvenu, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].commandLine,
              std::string(kCorvenu) + "\\corvenu.exe /mailto:someone@example.org?subject=Hello%20there%23x");
}

TEST_F(Link, FolderTextGoesIntoTheLineAsItStands)
{
    const struct {
        std::string stored; // InstallFolder's text
        bool withNul;
        std::string folder; // where the stand-in is put
        std::string program;
    } cases[] = {
        {"C:\\rig\\tb\\", true, "C:\\rig\\tb", "C:\\rig\\tb\\\\corvenu.exe"},
        {"C:\\rig\\Mail Box\\Corvenu", true, "C:\\rig\\Mail Box\\Corvenu", "C:\\rig\\Mail Box\\Corvenu\\corvenu.exe"},
        {"C:\\rig\\nonul", false, "C:\\rig\\nonul", "C:\\rig\\nonul\\corvenu.exe"},
        {"", false, "C:", "\\corvenu.exe"}, // from the root of the current drive
    };
    // Were the program not named apart from the line, this one would run for the folder with a blank.
    const std::string planted = "C:\\rig\\Mail.exe";
    CopyInto(BinDir() + "\\corvenu_standin.exe", planted);
    SetCurrentDirectoryA("C:\\rig");
    for (const auto& c : cases) {
        InstallCorvenu(c.folder);
        if (c.withNul)
            WriteSetupRecord(WithNul(c.stored));
        else
            WriteTextWithoutNul(HKEY_LOCAL_MACHINE, "SOFTWARE\\NUVELT\\CORVENU\\Setup", "InstallFolder", c.stored);
        RunWithLink("/mailto:x y");
        const std::vector<CorvenuRun> runs = WaitForCorvenuRuns(c.folder, 1);
        ASSERT_EQ(runs.size(), 1u) << Hex(c.stored);
        EXPECT_EQ(runs[0].commandLine, c.program + " /mailto:x%20y") << Hex(c.stored);
        EXPECT_TRUE(TakeBoxes().empty());
    }
    EXPECT_TRUE(TakeCorvenuRuns("C:\\rig").empty()) << "the planted C:\\rig\\Mail.exe ran";
    DeleteFileA(planted.c_str());
}

TEST_F(Link, LookupFailuresAreToldAndNothingStarts)
{
    InstallCorvenu(kCorvenu);
    const struct {
        const char* what;
        void (*prepare)();
        const char* text;
        const char* diagnostic;
    } cases[] = {
        {"no setup key", [] { RemoveSetupRecord(); }, "Illigal Corvenu Registry Setup",
         "Vantrel: RegOpenKeyExA SOFTWARE\\NUVELT\\CORVENU\\Setup: error 2"},
        {"setup key without InstallFolder",
         [] {
             RemoveSetupRecord();
             WriteValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\NUVELT\\CORVENU\\Setup", "Other", REG_SZ, WithNul(kCorvenu));
         },
         "Illigal Corvenu Registry InstallFolder",
         "Vantrel: RegQueryValueExA SOFTWARE\\NUVELT\\CORVENU\\Setup\\InstallFolder: error 2"},
    };
    for (const auto& c : cases) {
        c.prepare();
        TakeDebugLines();
        RunWithLink("/mailto:x");
        ExpectOnlyBox(TakeBoxes(), c.text, "Vantrel", c.what);
        ExpectDiagnostic(c.diagnostic, c.what);
        EXPECT_TRUE(RunsAfterGrace(kCorvenu).empty()) << c.what;
    }
}

TEST_F(Link, AFailedStartIsToldWithTheWholeCommandLineAsCaption)
{
    const std::string empty = FreshDir("link\\no corvenu");
    WriteSetupRecord(WithNul(empty));
    TakeDebugLines();
    RunWithLink("/mailto:a b#c");
    ExpectOnlyBox(TakeBoxes(), "Vantrel Execute False", empty + "\\corvenu.exe /mailto:a%20b%23c", "missing corvenu.exe");
    ExpectDiagnostic("Vantrel: CreateProcessA " + empty + "\\corvenu.exe: error 2", "missing corvenu.exe");
}
