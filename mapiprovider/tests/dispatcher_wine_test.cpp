// The road a real program takes: Vantrel registers the provider, the user picks Vantrel as the mail
// client, and the program calls the platform's own mapi32.dll, which loads ostrimo.dll from DllPath.
// This program never loads ostrimo.dll itself, so the only copy in it is the dispatcher's.
#include "send_fixture.h"

#include "rig.h"

#include <gtest/gtest.h>

namespace {

const char kClientKey[] = RIG_MAIL_CLIENTS_KEY "\\Vantrel";

void EnsureMailClientsKey()
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Vantrel.exe and ostrimo.dll side by side, registered; the path ostrimo.dll was registered under.
std::string InstallVantrel(const std::string& folder)
{
    CopyInto(BinDir() + "\\ostrimo.dll", folder + "\\ostrimo.dll");
    const std::string dll = folder + "\\ostrimo.dll";
#if OSTRIMO_TEST_REGISTERS_WITH_VANTREL
    CopyInto(BinDir() + "\\Vantrel.exe", folder + "\\Vantrel.exe");
    TakeBoxes();
    RunResult run = RunCommandLine("\"" + folder + "\\Vantrel.exe\" -install");
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 1u);
    std::vector<BoxSeen> boxes = WaitForBoxes(1, 30000);
    EXPECT_EQ(boxes.size(), 1u);
    if (!boxes.empty()) {
        EXPECT_EQ(boxes[0].text, "Vantrel Register Success");
    }
#else
    // Until Vantrel.exe is built alongside: the entry as its registration writes it.
    WriteValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath", REG_SZ, dll);
    WriteValue(HKEY_LOCAL_MACHINE, kClientKey, nullptr, REG_SZ, "Vantrel");
#endif
    return dll;
}

} // namespace

TEST(Dispatcher, PlatformMapiReachesCorvenuThroughTheRegisteredProvider)
{
    MailRoom room = PrepareMailRoom("dispatcher");
    const std::string folder = FreshDir("dispatcher\\Vantrel");
    EnsureMailClientsKey();
    const std::string dll = InstallVantrel(folder);
    RegValue registered = ReadValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath");
    ASSERT_TRUE(registered.exists);
    EXPECT_EQ(std::string(registered.data.c_str()), dll); // the platform may store a NUL behind the text
    // The user's choice of default mail client, made outside the system.
    WriteValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY, nullptr, REG_SZ, WithNul("Vantrel"));

    ASSERT_EQ(GetModuleHandleA("ostrimo.dll"), nullptr);
    HMODULE mapi = LoadLibraryA("mapi32.dll");
    ASSERT_NE(mapi, nullptr);
    HMODULE provider = GetModuleHandleA("ostrimo.dll");
    ASSERT_NE(provider, nullptr) << "mapi32.dll did not load the registered provider";
    char loadedFrom[MAX_PATH];
    DWORD n = GetModuleFileNameA(provider, loadedFrom, sizeof loadedFrom);
    EXPECT_EQ(lstrcmpiA(std::string(loadedFrom, n).c_str(), dll.c_str()), 0) << loadedFrom;

    LPMAPISENDMAIL send = reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(mapi, "MAPISendMail")));
    ASSERT_NE(send, nullptr);
    MessageFields fields;
    fields.hasOriginator = true;
    fields.originatorName = "Ann";
    fields.recips = {{MAPI_CC, "Carl"}, {MAPI_TO, "Bea"}, {MAPI_ORIG, "Ann"}, {MAPI_BCC, "Dan"}, {MAPI_TO, "Eve"}};
    fields.subject = "Status";
    fields.body = "Hi all\r\nbye.";
    fields.files = {{MakeSource(room, "r1", "first report"), "report.doc"}, {MakeSource(room, "r2", "second report"), "report.doc"}};
    OwnedMessage outgoing;
    BuildMessage(fields, &outgoing);
    TakeBoxes();
    ULONG result = send(0, 0, &outgoing.message, 0, 0);
    EXPECT_EQ(result, static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_TRUE(TakeBoxes().empty());

    std::vector<CorvenuRun> runs = TakeCorvenuRuns(room.corvenu);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].handed.size(), 3u) << runs[0].commandLine;
    const std::string handOff = runs[0].handed[0].path;
    EXPECT_EQ(handOff.compare(0, room.temp.size() + 3, room.temp + "vtr"), 0) << handOff;
    EXPECT_EQ(runs[0].commandLine, room.corvenu + "\\corvenu.exe /file:\"" + handOff + "\" /attach:\"" + room.staging +
                                       "\\report.doc\" /attach:\"" + room.staging + "\\report(0).doc\"");
    EXPECT_EQ(runs[0].handed[0].content, "From: Ann\nTo: Bea,Eve\nCc: Carl\nBcc: Dan\nSubject: Status\n\nHi all\r\nbye.");
    EXPECT_EQ(runs[0].handed[1].content, "first report");
    EXPECT_EQ(runs[0].handed[2].content, "second report");
    EXPECT_FALSE(FileExists(handOff));

    // A session-style caller reaches the provider's own MAPILogon the same way, and no box appears.
    LPMAPILOGON logon = reinterpret_cast<LPMAPILOGON>(reinterpret_cast<void*>(GetProcAddress(mapi, "MAPILogon")));
    ASSERT_NE(logon, nullptr);
    LHANDLE session = 0;
    EXPECT_EQ(logon(0, nullptr, nullptr, 0, 0, &session), static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_NE(session, static_cast<LHANDLE>(0));
    EXPECT_TRUE(TakeBoxes().empty());
}
