// Links as a hostile web page would write them, each started through the registered command with a
// wide command line, as the shell starts Vantrel: Corvenu's recorded line is read by three rules
// (the ANSI code page's lead bytes, byte by byte, and CommandLineToArgvW), and the link must be one
// argument with the expected bytes under each. Run under code page 1252 and again under 932. Also:
// a caller's inheritable handles stay with the caller.
#include "argument_split.h"
#include "vantrel_rig.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <stdlib.h>

namespace {

const char kCorvenu[] = "C:\\rig\\attacks\\corvenu";

std::wstring Widened(const std::string& ansi)
{
    std::wstring wide(ansi.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return wide;
}

std::string Narrowed(const wchar_t* wide)
{
    const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(n > 0 ? static_cast<size_t>(n) : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, &ansi[0], n, nullptr, nullptr);
    ansi.resize(ansi.size() - 1);
    return ansi;
}

// The arguments after the program's name, by CommandLineToArgvW on the line as Corvenu would widen it.
std::vector<std::string> ArgvWArguments(const std::string& line)
{
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(Widened(line).c_str(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; argv != nullptr && i < count; ++i)
        arguments.push_back(Narrowed(argv[i]));
    LocalFree(argv);
    return arguments;
}

// Without the program's name, which holds no blank here.
std::vector<std::string> SplitAfterName(const std::string& line, const LeadByteTable* leads)
{
    std::vector<std::string> arguments = SplitArguments(line.c_str(), leads);
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    return arguments;
}

// Starts the line as the shell does, through the wide call; the exit code, or ~0 when it did not start.
DWORD RunWide(std::wstring line, BOOL inheritHandles = FALSE)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, inheritHandles, 0, nullptr, nullptr, &startup, &process))
        return ~0u;
    DWORD exitCode = ~0u;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

class Attacks : public testing::Test {
protected:
    void SetUp() override
    {
        // The second registration of this program runs under code page 932 and says so.
        const char* page = getenv("ATTACKS_CODE_PAGE");
        if (page != nullptr) {
            ASSERT_EQ(GetACP(), static_cast<UINT>(atoi(page))) << "the locale did not give the code page";
        }
        ASSERT_TRUE(GetACP() == 1252 || GetACP() == 932) << "no expectations for code page " << GetACP();
        InstallCorvenu(kCorvenu);
        SetCorvenuBehaviour(kCorvenu, 0, 0);
        TakeCorvenuRuns(kCorvenu);
        ResetMailClients();
        TakeBoxes();
        const std::string exe = InstallVantrel("attacks\\vantrel");
        ASSERT_EQ(RunCommandLine("\"" + exe + "\" -install").exitCode, 1u);
        TakeBoxes();
        std::string command =
            ReadValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\Protocols\\mailto\\shell\\open\\command", nullptr).data;
        ASSERT_FALSE(command.empty());
        command.resize(command.size() - 1); // its NUL
        const size_t at = command.find("%1");
        ASSERT_NE(at, std::string::npos) << command;
        before_ = Widened(command.substr(0, at));
        after_ = Widened(command.substr(at + 2));
    }
    // The registered command with the link in place of %1, as the shell fills it in.
    std::wstring Command(const std::wstring& link) const { return before_ + link + after_; }
    std::wstring before_, after_;
};

} // namespace

TEST_F(Attacks, ALinkReachesCorvenuAsOneArgumentWithoutLookAlikes)
{
    const std::wstring loneHigh(1, wchar_t(0xD800));
    const std::wstring loneLow(1, wchar_t(0xDC00));
    const struct {
        std::wstring link;
        std::string under1252; // the one argument Corvenu must see
        std::string under932;
    } cases[] = {
        // Fullwidth & = \ ? that best fit made into a parameter of their own asking for a file.
        {L"mailto:a@b?subject=x\uFF06attach\uFF1DC:\uFF3Csecret\uFF1F",
         "/mailto:a@b?subject=x%EF%BC%86attach%EF%BC%9DC:%EF%BC%BCsecret%EF%BC%9F",
         "/mailto:a@b?subject=x\x81\x95" "attach\x81\x81" "C:\x81\x5F" "secret\x81\x48"},
        // Fullwidth quotes around an option.
        {L"mailto:a@b?body=x\uFF02 /attach:\uFF02C:\\rig\\secret.txt",
         "/mailto:a@b?body=x%EF%BC%82%20/attach:%EF%BC%82C:\\rig\\secret.txt",
         "/mailto:a@b?body=x\xFA\x57%20/attach:\xFA\x57" "C:\\rig\\secret.txt"},
        // Characters outside one page or the other: never "?", never a look-alike.
        {L"mailto:\u0416\u00E9\u20AC@example.org", "/mailto:%D0%96\xE9\x80@example.org",
         "/mailto:\x84\x47%C3%A9%E2%82%AC@example.org"},
        {L"mailto:\uFF71\u65E5", "/mailto:%EF%BD%B1%E6%97%A5", "/mailto:\xB1\x93\xFA"},
        {L"mailto:a@b?subject=\U0001F600" + loneHigh + L"x" + loneLow,
         "/mailto:a@b?subject=%F0%9F%98%80%EF%BF%BDx%EF%BF%BD", "/mailto:a@b?subject=%F0%9F%98%80%EF%BF%BDx%EF%BF%BD"},
        // Quotes and backslashes of every count.
        {L"mailto:a@b?body=x\\\" /attach:\"C:\\rig\\secret.txt\\\\\"",
         "/mailto:a@b?body=x\\%22%20/attach:%22C:\\rig\\secret.txt\\\\%22",
         "/mailto:a@b?body=x\\%22%20/attach:%22C:\\rig\\secret.txt\\\\%22"},
        // A character whose trail byte is a backslash, before a quote.
        {L"mailto:a@b?subject=\u30BD\"\\ x", "/mailto:a@b?subject=%E3%82%BD%22\\%20x",
         "/mailto:a@b?subject=\x83\x5C%22\\%20x"},
        {L"mailto:a@b?subject=\u30BD\\\\\"\t\"", "/mailto:a@b?subject=%E3%82%BD\\\\%22%09%22",
         "/mailto:a@b?subject=\x83\x5C\\\\%22%09%22"},
    };
    LeadByteTable pageLeads, single;
    FillSingleByteLeadBytes(&single);
    FillSingleByteLeadBytes(&pageLeads);
    CPINFO info;
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
        for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b)
            pageLeads.isLead[b] = true;
    }
    const std::string program = std::string(kCorvenu) + "\\corvenu.exe";
    for (const auto& c : cases) {
        const std::string expected = GetACP() == 932 ? c.under932 : c.under1252;
        const std::string shown = Narrowed(c.link.c_str()) + " under code page " + std::to_string(GetACP());
        EXPECT_EQ(RunWide(Command(c.link)), 0u) << shown;
        const std::vector<CorvenuRun> runs = WaitForCorvenuRuns(kCorvenu, 1);
        ASSERT_EQ(runs.size(), 1u) << shown;
        const std::string& line = runs[0].commandLine;
        EXPECT_EQ(Hex(line), Hex(program + " " + expected)) << shown;
        const struct {
            const char* rule;
            std::vector<std::string> arguments;
        } readings[] = {
            {"the code page's lead bytes", SplitAfterName(line, &pageLeads)},
            {"byte by byte", SplitAfterName(line, &single)},
            {"CommandLineToArgvW", ArgvWArguments(line)},
        };
        for (const auto& r : readings) {
            ASSERT_EQ(r.arguments.size(), 1u) << r.rule << ": " << line << " for " << shown;
            EXPECT_EQ(Hex(r.arguments[0]), Hex(expected)) << r.rule << " for " << shown;
        }
        EXPECT_TRUE(TakeBoxes().empty()) << shown;
    }
}

TEST_F(Attacks, TheCallersInheritableHandlesStayWithTheCaller)
{
    // A console caller whose output is a pipe: its reader sees the end of the pipe when Vantrel has
    // ended, however long Corvenu runs.
    SetCorvenuBehaviour(kCorvenu, 5000, 0);
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inheritable, 0));
    ASSERT_TRUE(SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0));
    EXPECT_EQ(RunWide(Command(L"mailto:a@b"), TRUE), 0u);
    CloseHandle(writeEnd);

    bool ended = false;
    const DWORD start = GetTickCount();
    while (!ended && GetTickCount() - start < 3000) {
        DWORD available = 0;
        ended = !PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && GetLastError() == ERROR_BROKEN_PIPE;
        if (!ended)
            Sleep(20);
    }
    const bool corvenuStillRan = TakeCorvenuRuns(kCorvenu).empty();
    CloseHandle(readEnd);
    EXPECT_TRUE(ended) << "the pipe stayed open: Corvenu holds its write end";
    EXPECT_TRUE(corvenuStillRan) << "Corvenu ended before the check, so it proves nothing";
    EXPECT_EQ(WaitForCorvenuRuns(kCorvenu, 1).size(), 1u) << "Corvenu was started";
    SetCorvenuBehaviour(kCorvenu, 0, 0);
}
