// End to end under Wine: the setup program installs, silently and through its pages; Vantrel's
// registration and the setup's capabilities land where Windows looks for them; a link through the
// setup's ProgID and a send through Wine's own Simple MAPI dispatcher reach Corvenu from the installed
// copy; and the uninstaller takes all of it away again. The same program runs in a 32-bit prefix (32-bit
// Windows) and in a WoW64 prefix (64-bit Windows), where both libraries and both registry views count
// and programs of both bitnesses send through one installation.
#include "mapi_message.h"
#include "release_rig.h"

#include <gtest/gtest.h>
#include <mapi.h>
#include <tlhelp32.h>

#include <algorithm>

namespace {

const std::string kInstallDir = "C:\\Program Files\\Vantrel";

std::string SetupPath()
{
    return FromBin(SETUP_FROM_BIN);
}

// The setup's and the uninstaller's own windows are dialogs too; the watcher presses their default
// button (Next, Install, Finish) as it closes message boxes. What is left are Vantrel's boxes.
std::vector<BoxSeen> VantrelBoxes(const std::vector<BoxSeen>& boxes)
{
    std::vector<BoxSeen> vantrels;
    std::copy_if(boxes.begin(), boxes.end(), std::back_inserter(vantrels),
                 [](const BoxSeen& box) { return box.caption.empty(); });
    return vantrels;
}

// ---- Registry -----------------------------------------------------------------------------------

bool DefaultNames(HKEY root, const std::string& key, const std::string& client, REGSAM view = 0)
{
    RegValue value = ReadValue(root, key, nullptr, view);
    return value.exists && (value.data == client || value.data == WithNul(client));
}

// ---- Setup and uninstaller ----------------------------------------------------------------------

WatchedRun RunSetup(const std::string& switches)
{
    return RunWatched("\"" + SetupPath() + "\" " + switches, 120000);
}

std::vector<DWORD> ProcessesNamed(const char* name)
{
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (lstrcmpiA(entry.szExeFile, name) == 0)
            ids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
}

// The uninstaller copies itself to the temporary folder as Au_.exe, starts the copy and returns at
// once; the copy does the work. It removes the folder last, then ends.
std::vector<BoxSeen> RunUninstaller(const std::string& dir, const std::string& switches = " /S")
{
    TakeBoxes();
    RunResult run = RunCommandLine("\"" + dir + "\\uninstall.exe\"" + switches);
    EXPECT_TRUE(run.started) << dir;
    EXPECT_EQ(run.exitCode, 0u);
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 60000 && (FileExists(dir) || !ProcessesNamed("Au_.exe").empty()))
        Sleep(50);
    EXPECT_FALSE(FileExists(dir)) << dir << " is still there, holding " << Join(ListDir(dir));
    EXPECT_TRUE(ProcessesNamed("Au_.exe").empty()) << "the uninstaller did not end";
    return TakeBoxes();
}

std::string FileVersion(const std::string& path)
{
    DWORD ignored = 0;
    std::string block(GetFileVersionInfoSizeA(path.c_str(), &ignored), '\0');
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    if (block.empty() || !GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(block.size()), &block[0]) ||
        !VerQueryValueA(&block[0], "\\", reinterpret_cast<void**>(&info), &size))
        return "no version block";
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS)) + "." + std::to_string(LOWORD(info->dwFileVersionLS));
}

// ---- What an installation must hold -------------------------------------------------------------

void ExpectInstalledFiles(const std::string& dir)
{
    EXPECT_EQ(ListDir(dir), (std::vector<std::string>{"USER-GUIDE.html", "Vantrel.exe", "uninstall.exe"}));
    ExpectBuildsBinaries(dir);
    EXPECT_EQ(FileVersion(dir + "\\Vantrel.exe"), RELEASE_VERSION);
    EXPECT_EQ(FileVersion(SetupPath()), RELEASE_VERSION);
}

// Vantrel's own registration, run from the installed copy, names the installed files.
void ExpectMailClientEntry(const std::string& dir)
{
    std::string exe = dir + "\\Vantrel.exe";
    std::string mailto = kClientKey + "\\Protocols\\mailto";
    // The 64-bit dispatcher's copy of what it reads, where the views are apart.
    if (OnWow64())
        ExpectTexts({{HKEY_LOCAL_MACHINE, kClientKey, "DllPath", SystemLibrary()},
                     {HKEY_LOCAL_MACHINE, kClientKey, nullptr, "Vantrel"}},
                    KEY_WOW64_64KEY);
    ExpectTexts({
        {HKEY_LOCAL_MACHINE, kClientKey, "DllPath", SystemLibrary()},
        {HKEY_LOCAL_MACHINE, kClientKey, nullptr, "Vantrel"},
        {HKEY_LOCAL_MACHINE, mailto, nullptr, "URL:MailTo Protocol"},
        {HKEY_LOCAL_MACHINE, mailto, "URL Protocol", ""},
        {HKEY_LOCAL_MACHINE, mailto + "\\shell\\open\\command", nullptr, "\"" + exe + "\" /%1"},
        {HKEY_LOCAL_MACHINE, kClientKey + "\\shell\\open\\command", nullptr, "\"" + exe + "\""},
    });
    RegValue icon = ReadValue(HKEY_LOCAL_MACHINE, mailto + "\\DefaultIcon", nullptr);
    EXPECT_EQ(icon.data.rfind(exe + ",", 0), 0u) << "the link's icon is \"" << icon.data << "\"";
    RegValue flags = ReadValue(HKEY_LOCAL_MACHINE, mailto, "EditFlags");
    EXPECT_EQ(flags.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(Hex(flags.data), Hex(std::string("\x02\0\0\0", 4)));
    // Nothing of the setup's own may sit under the client's key: Vantrel's removal would stop at it.
    EXPECT_EQ(SubkeyNames(HKEY_LOCAL_MACHINE, kClientKey), (std::vector<std::string>{"Protocols", "shell"}));
}

void ExpectCapabilities(const std::string& dir)
{
    std::string exe = dir + "\\Vantrel.exe";
    ExpectTexts(CapabilityTexts(exe), NativeView());
    RegValue description = ReadValue(HKEY_LOCAL_MACHINE, kCapabilities, "ApplicationDescription", NativeView());
    EXPECT_EQ(description.type, static_cast<DWORD>(REG_SZ));
    EXPECT_GT(description.data.size(), 1u);
    // The setup never makes the user's choice of mailto handler.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER,
                           "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\mailto\\UserChoice"));
}

void ExpectAddRemoveEntry(const std::string& dir)
{
    ExpectTexts({
        {HKEY_LOCAL_MACHINE, kSetupUninstallKey, "DisplayName", "Vantrel"},
        {HKEY_LOCAL_MACHINE, kSetupUninstallKey, "DisplayVersion", RELEASE_VERSION},
        {HKEY_LOCAL_MACHINE, kSetupUninstallKey, "Publisher", "The Vantrel developers"},
        {HKEY_LOCAL_MACHINE, kSetupUninstallKey, "DisplayIcon", dir + "\\Vantrel.exe,0"},
        {HKEY_LOCAL_MACHINE, kSetupUninstallKey, "InstallLocation", dir},
        {HKEY_LOCAL_MACHINE, kSetupUninstallKey, "UninstallString", "\"" + dir + "\\uninstall.exe\""},
        {HKEY_LOCAL_MACHINE, kSetupUninstallKey, "QuietUninstallString", "\"" + dir + "\\uninstall.exe\" /S"},
    });
    for (const char* name : {"NoModify", "NoRepair"}) {
        RegValue value = ReadValue(HKEY_LOCAL_MACHINE, kSetupUninstallKey, name);
        EXPECT_EQ(value.type, static_cast<DWORD>(REG_DWORD)) << name;
        EXPECT_EQ(Hex(value.data), Hex(std::string("\x01\0\0\0", 4))) << name;
    }
}

// The shell's road: the ProgID's command, as the shell would run it for a link.
void ExpectLinkReachesCorvenu(const std::string& corvenu)
{
    RegValue command = ReadValue(HKEY_LOCAL_MACHINE, kProgId + "\\shell\\open\\command", nullptr);
    ExpectLinkCommandReachesCorvenu(command.data.substr(0, command.data.find('\0')), corvenu);
}

// A program's send-by-mail: Wine's dispatcher loads the default client's DllPath.
void ExpectSendReachesCorvenu(const std::string& corvenu)
{
    std::string attachment = FreshDir("attachments") + "\\report.txt";
    WriteWholeFile(attachment, "quarterly figures");
    TakeBoxes();

    HMODULE mapi = LoadLibraryA("mapi32.dll");
    ASSERT_NE(mapi, nullptr);
    auto send = reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(mapi, "MAPISendMail")));
    ASSERT_NE(send, nullptr);
    OwnedMessage message;
    message.AddRecip(MAPI_TO, "Ann");
    message.AddFile(attachment.c_str(), "report.txt");
    message.message.lpszSubject = message.Text("Quarterly report");
    message.message.lpszNoteText = message.Text("See the attachment.");
    ULONG result = send(0, 0, message.Done(), 0, 0);
    char provider[MAX_PATH] = "";
    HMODULE loaded = GetModuleHandleA("ostrimo.dll");
    if (loaded != nullptr)
        GetModuleFileNameA(loaded, provider, sizeof provider);
    FreeLibrary(mapi);

    EXPECT_EQ(result, static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_TRUE(ReadWholeFile(provider) == ReadWholeFile(BinDir() + "\\ostrimo.dll"))
        << "the provider loaded was \"" << provider << "\"";
    EXPECT_TRUE(TakeBoxes().empty());
    std::vector<CorvenuRun> runs = TakeCorvenuRuns(corvenu);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].commandLine.rfind(corvenu + "\\corvenu.exe /file:\"", 0), 0u) << runs[0].commandLine;
    ASSERT_EQ(runs[0].handed.size(), 2u) << runs[0].commandLine;
    EXPECT_EQ(runs[0].handed[0].option, "file");
    EXPECT_NE(runs[0].handed[0].content.find("Subject: Quarterly report"), std::string::npos) << runs[0].handed[0].content;
    EXPECT_EQ(runs[0].handed[1].option, "attach");
    EXPECT_EQ(runs[0].handed[1].content, "quarterly figures");
}

// The silent install with the default-mail option, and the files and entry it must leave.
void InstallSilentlyWithDefaultMail()
{
    WatchedRun setup = RunSetup("/S /DEFAULTMAIL=1 /D=" + kInstallDir);
    EXPECT_EQ(setup.exitCode, 0u);
    ExpectOnlyBox(setup.boxes, "Vantrel Register Success");
    ExpectInstalledFiles(kInstallDir);
    ExpectMailClientEntry(kInstallDir);
}

// ---- Tests --------------------------------------------------------------------------------------

TEST(SilentInstall, RegistersEverythingSendsMailAndUninstallsWithoutATrace)
{
    std::string corvenu = FreshDir("corvenu");
    InstallCorvenu(corvenu);
    std::vector<std::string> programFiles = ListDir("C:\\Program Files");
    RegistryDump before = DumpRegistry();

    InstallSilentlyWithDefaultMail();
    ExpectCapabilities(kInstallDir);
    ExpectAddRemoveEntry(kInstallDir);
    for (REGSAM view : Views())
        EXPECT_TRUE(DefaultNames(HKEY_LOCAL_MACHINE, kMailClients, "Vantrel", view)) << ViewName(view);
    EXPECT_TRUE(DefaultNames(HKEY_CURRENT_USER, kUserMailClients, "Vantrel"));

    ExpectLinkReachesCorvenu(corvenu);
    ExpectSendReachesCorvenu(corvenu);

    ExpectOnlyBox(RunUninstaller(kInstallDir), "Vantrel UnRegister Success");
    EXPECT_EQ(ListDir("C:\\Program Files"), programFiles);
    ExpectNoSystemLibraries();
    // Vantrel's removal deletes HKLM's default, whatever it named, and the setup the 64-bit view's,
    // which named Vantrel; every other key is as it was.
    RegistryDump after = DumpRegistry();
    ForgetMachineDefaults(before);
    for (REGSAM view : Views())
        EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kMailClients, nullptr, view).exists) << ViewName(view);
    EXPECT_EQ(Join(Differences(before, after)), "");
}

// The pages, each left with its default button: the option of the default mail client is ticked.
TEST(InteractiveInstall, PagesInstallWithTheDefaultMailOptionAndUninstall)
{
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);

    WatchedRun setup = RunSetup("/D=" + kInstallDir);
    EXPECT_EQ(setup.exitCode, 0u) << BoxTexts(setup.boxes);
    EXPECT_NE(setup.boxes.size(), VantrelBoxes(setup.boxes).size()) << "the setup showed no pages";
    ExpectOnlyBox(VantrelBoxes(setup.boxes), "Vantrel Register Success");
    ExpectInstalledFiles(kInstallDir);
    EXPECT_TRUE(DefaultNames(HKEY_LOCAL_MACHINE, kMailClients, "Vantrel"));
    EXPECT_TRUE(DefaultNames(HKEY_CURRENT_USER, kUserMailClients, "Vantrel"));

    ExpectOnlyBox(VantrelBoxes(RunUninstaller(kInstallDir, "")), "Vantrel UnRegister Success");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClientKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSetupUninstallKey));
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kUserMailClients, nullptr).exists);
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
}

struct SwitchCase {
    const char* switches;
    const char* machineDefault; // null: no value
    const char* userDefault;
};

// Without /D= the setup installs into its default folder, the 32-bit programs' one.
TEST(SilentInstall, DefaultMailSwitchDecidesBothDefaults)
{
    const SwitchCase cases[] = {
        {"/S", "Native Mail Client", nullptr},
        {"/S /DEFAULTMAIL=0", "Native Mail Client", nullptr},
        {"/S /DEFAULTMAIL=1", "Vantrel", "Vantrel"},
        {"/S /defaultmail=1", "Vantrel", "Vantrel"},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.switches);
        SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
        SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);

        WatchedRun setup = RunSetup(c.switches);
        EXPECT_EQ(setup.exitCode, 0u);
        ExpectOnlyBox(setup.boxes, "Vantrel Register Success");
        ASSERT_TRUE(FileExists(DefaultInstallDir() + "\\Vantrel.exe"));
        for (auto check : {std::make_pair(HKEY_LOCAL_MACHINE, c.machineDefault), std::make_pair(HKEY_CURRENT_USER, c.userDefault)}) {
            const std::string& key = check.first == HKEY_LOCAL_MACHINE ? kMailClients : kUserMailClients;
            if (check.second)
                EXPECT_TRUE(DefaultNames(check.first, key, check.second)) << key << ": expected " << check.second;
            else
                EXPECT_FALSE(ReadValue(check.first, key, nullptr).exists) << key << ": expected no default";
        }

        ExpectOnlyBox(RunUninstaller(DefaultInstallDir()), "Vantrel UnRegister Success");
        EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kUserMailClients, nullptr).exists);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClientKey));
    }
}

TEST(SilentInstall, UninstallKeepsTheUsersDefaultWhenItNamesAnotherClient)
{
    ASSERT_EQ(RunSetup("/S /DEFAULTMAIL=1 /D=" + kInstallDir).exitCode, 0u);
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, kOtherClient.c_str());

    ExpectOnlyBox(RunUninstaller(kInstallDir), "Vantrel UnRegister Success");
    EXPECT_TRUE(DefaultNames(HKEY_CURRENT_USER, kUserMailClients, kOtherClient));
    EXPECT_EQ(SubkeyNames(HKEY_LOCAL_MACHINE, kMailClients), (std::vector<std::string>{kOtherClient}));
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
}

TEST(SilentInstall, RefusesADefaultMailValueOtherThanOneOrZero)
{
    WatchedRun setup = RunSetup("/S /DEFAULTMAIL=yes /D=" + kInstallDir);
    EXPECT_EQ(setup.exitCode, 2u);
    EXPECT_TRUE(setup.boxes.empty()) << BoxTexts(setup.boxes);
    EXPECT_FALSE(FileExists(kInstallDir));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSetupUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClientKey));
}

// Vantrel cannot register without the platform's list of mail clients; the default must then stay
// unset, or every program's send-by-mail would look for a client that is not there.
TEST(SilentInstall, FailedRegistrationSetsNoDefaultAndReportsIt)
{
    std::vector<std::pair<std::string, RegValue>> saved; // the other client's values, by name
    std::string other = kMailClients + "\\" + kOtherClient;
    for (const std::string& name : ValueNames(HKEY_LOCAL_MACHINE, other))
        saved.emplace_back(name, ReadValue(HKEY_LOCAL_MACHINE, other, name.empty() ? nullptr : name.c_str()));
    DeleteTree(HKEY_LOCAL_MACHINE, kMailClients);

    WatchedRun setup = RunSetup("/S /DEFAULTMAIL=1 /D=" + kInstallDir);
    EXPECT_EQ(setup.exitCode, 3u);
    ExpectOnlyBox(setup.boxes, "Vantrel Register False");
    EXPECT_TRUE(FileExists(kInstallDir + "\\Vantrel.exe"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMailClients));
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kUserMailClients, nullptr).exists);

    ExpectOnlyBox(RunUninstaller(kInstallDir), "Vantrel UnRegister False");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgId, NativeView()));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vantrel", NativeView()));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSetupUninstallKey));

    for (const auto& value : saved)
        WriteValue(HKEY_LOCAL_MACHINE, other, value.first.empty() ? nullptr : value.first.c_str(), value.second.type,
                   value.second.data);
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
}

// ---- Both bitnesses ----------------------------------------------------------------------------

TEST(Wow64Install, ProgramsOfBothBitnessesSendThroughOneInstallation)
{
    if (!OnWow64())
        GTEST_SKIP() << "a 32-bit prefix has no 64-bit programs";
    std::string corvenu = FreshDir("corvenu");
    InstallCorvenu(corvenu);
    ASSERT_EQ(RunSetup("/S /DEFAULTMAIL=1 /D=" + kInstallDir).exitCode, 0u);
    TakeCorvenuRuns(corvenu);

    // One after the other, then both at the same moment with attachments of the same name.
    const std::vector<std::vector<SenderRun>> rounds = {
        {{"From a 32-bit program", "thirty-two"}},
        {{"From a 64-bit program", "sixty-four"}},
        {{"Together, 32-bit", "same name, 32"}, {"Together, 64-bit", "same name, 64"}},
    };
    const std::vector<std::string> senders = DispatcherSenders();
    for (size_t r = 0; r < rounds.size(); ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        std::vector<std::string> these = rounds[r].size() == 2 ? senders : std::vector<std::string>{senders[r]};
        for (const RunResult& result : RunSenders(rounds[r], these)) {
            EXPECT_TRUE(result.started);
            EXPECT_EQ(result.exitCode, static_cast<DWORD>(SUCCESS_SUCCESS));
        }
        ExpectEachRunArrived(rounds[r], TakeCorvenuRuns(corvenu));
    }
    EXPECT_TRUE(VantrelBoxes(TakeBoxes()).empty());
    ExpectOnlyBox(RunUninstaller(kInstallDir), "Vantrel UnRegister Success");
}

// 1.2.0.0 put the library beside Vantrel.exe and registered it there; the upgrade moves it into the
// system folders, so that 64-bit programs are served too.
TEST(Wow64Install, UpgradeOverTheLibraryBesideVantrelServesBothBitnesses)
{
    if (!OnWow64())
        GTEST_SKIP() << "a 32-bit prefix has no 64-bit programs";
    std::string corvenu = FreshDir("corvenu");
    InstallCorvenu(corvenu);
    CreateDirectoryA(kInstallDir.c_str(), nullptr);
    CopyInto(BinDir() + "\\Vantrel.exe", kInstallDir + "\\Vantrel.exe");
    CopyInto(BinDir() + "\\ostrimo.dll", kInstallDir + "\\ostrimo.dll");
    ExpectOnlyBox(RunWatched("\"" + kInstallDir + "\\Vantrel.exe\" -install").boxes, "Vantrel Register Success");
    ASSERT_TRUE(DefaultNames(HKEY_LOCAL_MACHINE, kClientKey, "Vantrel"));
    ExpectTexts({{HKEY_LOCAL_MACHINE, kClientKey, "DllPath", kInstallDir + "\\ostrimo.dll"}});

    InstallSilentlyWithDefaultMail();
    TakeCorvenuRuns(corvenu);
    const std::vector<SenderRun> runs = {{"Upgraded, 32-bit", "a"}, {"Upgraded, 64-bit", "b"}};
    for (const RunResult& result : RunSenders(runs, DispatcherSenders()))
        EXPECT_EQ(result.exitCode, static_cast<DWORD>(SUCCESS_SUCCESS));
    ExpectEachRunArrived(runs, TakeCorvenuRuns(corvenu));
    ExpectOnlyBox(RunUninstaller(kInstallDir), "Vantrel UnRegister Success");
}

} // namespace
