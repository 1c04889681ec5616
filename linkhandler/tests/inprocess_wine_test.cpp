// The Win32 layer called in this process, with the test allocator behind it: every allocation that
// can fail is made to, and no registry key, process handle or block may outlive a call.
#include "test_allocator.h"
#include "vantrel.h"
#include "vantrel_rig.h"

#include <gtest/gtest.h>

namespace {

const char kCorvenu[] = "C:\\rig\\inprocess\\corvenu";

class InProcess : public testing::Test {
protected:
    void SetUp() override
    {
        InstallCorvenu(kCorvenu);
        SetCorvenuBehaviour(kCorvenu, 0, 0);
        TakeCorvenuRuns(kCorvenu);
        ResetMailClients();
        TakeBoxes();
    }
    void TearDown() override { FailAllocationsFrom(0); }
};

// A library for RegisterClient's search, wherever this test program was built: the search takes
// only the program's folder and the system folder, and the prefix is this program's own.
void PutLibraryInSystemFolder()
{
    char folder[MAX_PATH];
    const UINT n = GetSystemDirectoryA(folder, sizeof folder);
    ASSERT_TRUE(n > 0 && n < sizeof folder);
    WriteWholeFile(std::string(folder) + "\\ostrimo.dll", "library");
}

} // namespace

TEST_F(InProcess, WithoutMemoryTheLinkRunEndsQuietlyAndFreesEverything)
{
    const struct {
        size_t failFrom; // 1: the folder text, 2: the command line, 3: the program path
        const char* box;
        const char* diagnostic;
    } cases[] = {
        {1, "Illigal Corvenu Registry InstallFolder",
         "Vantrel: AllocBytes SOFTWARE\\NUVELT\\CORVENU\\Setup\\InstallFolder: error 8"},
        {2, nullptr, "Vantrel: BuildLinkCommandLine: error 8"},
        {3, nullptr, "Vantrel: BuildClientExecutable: error 8"},
    };
    for (const auto& c : cases) {
        TakeDebugLines();
        FailAllocationsFrom(c.failFrom);
        EXPECT_EQ(HandLinkToClient("/mailto:x"), 0) << "failing from allocation " << c.failFrom;
        FailAllocationsFrom(0);
        EXPECT_EQ(LiveAllocations(), 0u) << "failing from allocation " << c.failFrom;
        const std::vector<BoxSeen> boxes = TakeBoxes();
        if (c.box != nullptr)
            ExpectOnlyBox(boxes, c.box, "Vantrel", "failing from allocation " + std::to_string(c.failFrom));
        else
            EXPECT_TRUE(boxes.empty()) << "failing from allocation " << c.failFrom << ": " << boxes[0].text;
        EXPECT_TRUE(RunsAfterGrace(kCorvenu).empty()) << "failing from allocation " << c.failFrom;
        ExpectDiagnostic(c.diagnostic, "failing from allocation " + std::to_string(c.failFrom));
    }
    // With memory again, the same call starts Corvenu: the failures above were the allocator's.
    EXPECT_EQ(HandLinkToClient("/mailto:x"), 0);
    EXPECT_EQ(WaitForCorvenuRuns(kCorvenu, 1).size(), 1u);
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST_F(InProcess, NoHandleOrBlockOutlivesALinkRun)
{
    const std::string empty = FreshDir("inprocess\\empty");
    const struct {
        const char* what;
        void (*prepare)(const std::string& empty);
        bool starts;
    } cases[] = {
        {"Corvenu started", [](const std::string&) { WriteSetupRecord(WithNul(kCorvenu)); }, true},
        {"no setup key", [](const std::string&) { RemoveSetupRecord(); }, false},
        {"no InstallFolder",
         [](const std::string&) {
             RemoveSetupRecord();
             WriteValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\NUVELT\\CORVENU\\Setup", "Other", REG_SZ, WithNul("x"));
         },
         false},
        {"start failed", [](const std::string& folder) { WriteSetupRecord(WithNul(folder)); }, false},
    };
    for (const auto& c : cases) {
        c.prepare(empty);
        HandLinkToClient("/mailto:warm up");
        TakeBoxes();
        if (c.starts)
            WaitForCorvenuRuns(kCorvenu, 1);
        const size_t handles = CountOpenHandles();
        EXPECT_EQ(HandLinkToClient("/mailto:a b"), 0) << c.what;
        EXPECT_EQ(CountOpenHandles(), handles) << c.what;
        EXPECT_EQ(LiveAllocations(), 0u) << c.what;
        EXPECT_EQ(TakeBoxes().size(), c.starts ? 0u : 1u) << c.what;
        EXPECT_EQ((c.starts ? WaitForCorvenuRuns(kCorvenu, 1) : RunsAfterGrace(kCorvenu)).size(), c.starts ? 1u : 0u) << c.what;
    }
}

TEST_F(InProcess, NoKeyOutlivesARegistrationOrRemoval)
{
    PutLibraryInSystemFolder();
    const struct {
        const char* what;
        void (*operation)();
        void (*prepare)();
        const char* box;
    } cases[] = {
        {"registration", RegisterClient, [] {}, "Vantrel Register Success"},
        {"registration over a complete entry", RegisterClient, [] {}, "Vantrel Register Success"},
        {"removal", UnregisterClient, [] {}, "Vantrel UnRegister Success"},
        {"removal when never registered", UnregisterClient, [] {}, "Vantrel UnRegister False"},
        {"removal blocked by a foreign key", UnregisterClient,
         [] {
             RegisterClient();
             TakeBoxes();
             WriteValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\Protocols\\mailto\\DefaultIcon\\Foreign", "x", REG_SZ,
                        WithNul("x"));
         },
         "Vantrel UnRegister False"},
        {"registration stopped halfway", RegisterClient,
         [] {
             ResetMailClients();
             WriteValue(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\shell\\open", "x", REG_SZ, WithNul("x"));
             DenyAllAccess(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\shell\\open");
         },
         "Vantrel Register False"},
        {"registration without the mail-clients key", RegisterClient,
         [] {
             AllowAllAccess(HKEY_LOCAL_MACHINE, RIG_CLIENT_KEY "\\shell\\open");
             DeleteTree(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY);
         },
         "Vantrel Register False"},
        {"removal without the mail-clients key", UnregisterClient, [] {}, "Vantrel UnRegister False"},
    };
    // The first message box of a process opens handles that stay; show one before counting.
    MessageBoxA(nullptr, "warm up", "", MB_OK);
    TakeBoxes();
    for (const auto& c : cases) {
        c.prepare();
        const size_t handles = CountOpenHandles();
        c.operation();
        EXPECT_EQ(CountOpenHandles(), handles) << c.what;
        ExpectOnlyBox(TakeBoxes(), c.box, "", c.what);
    }
    EXPECT_EQ(LiveAllocations(), 0u);
}

TEST_F(InProcess, CorvenuStartsShownWithTheCallersDirectoryAndEnvironmentButNoHandle)
{
    const std::string folder = FreshDir("inprocess\\probe");
    CopyInto(BinDir() + "\\linkhandler_startup_probe.exe", folder + "\\corvenu.exe");
    WriteSetupRecord(WithNul(folder));
    const std::string directory = FreshDir("inprocess\\current");
    ASSERT_TRUE(SetCurrentDirectoryA(directory.c_str()));
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const std::string eventName = "VantrelProbe" + std::to_string(GetCurrentProcessId());
    const HANDLE event = CreateEventA(&inheritable, TRUE, TRUE, eventName.c_str());
    ASSERT_NE(event, nullptr);
    SetEnvironmentVariableA("VANTREL_PROBE_EVENT", eventName.c_str());
    SetEnvironmentVariableA("VANTREL_PROBE_HANDLE", std::to_string(reinterpret_cast<ULONG_PTR>(event)).c_str());
    SetEnvironmentVariableA("VANTREL_PROBE_MARK", "from the caller");

    EXPECT_EQ(HandLinkToClient("/mailto:x"), 0);
    std::string record;
    for (int i = 0; i < 1000 && record.empty(); ++i) {
        Sleep(10);
        record = ReadWholeFile(folder + "\\startup.txt");
    }
    CloseHandle(event);
    SetCurrentDirectoryA("C:\\");
    EXPECT_EQ(record, "flags 1\nshow 5\ninherited 0\ndirectory " + directory + "\nmark from the caller\n");
    EXPECT_TRUE(TakeBoxes().empty());
}
