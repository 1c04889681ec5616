// End to end under Wine: the setup program installs, silently and through its pages, with no window
// and no box of its own in silent mode; the mail-client entry it writes is value for value what
// `Vantrel.exe -install` writes, and with the setup's capabilities lands where Windows looks for them; a
// link through the setup's ProgID and a send through Wine's own Simple MAPI dispatcher reach Corvenu
// from the installed copy; and the uninstaller takes all of it away again, giving back the defaults it
// replaced and keeping other clients'. The same program runs in a 32-bit prefix (32-bit
// Windows) and in a WoW64 prefix (64-bit Windows), where both libraries and both registry views count
// and programs of both bitnesses send through one installation.
#include "mapi_message.h"
#include "release_rig.h"
#include "unique_key.h"

#include <gtest/gtest.h>
#include <mapi.h>
#include <sddl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <map>
#include <set>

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

// ---- Windows of the setup's processes ------------------------------------------------------------

const char* const kSetupProcesses[] = {"Vantrel.exe", "uninstall.exe", "Au_.exe"};

struct WindowWatch {
    HANDLE stop;
    HANDLE thread;
    std::set<std::string> seen; // "process: class \"title\""
};

bool IsSetupProcess(const std::string& name)
{
    if (name.rfind("Vantrel-", 0) == 0 && name.find("-setup.exe") != std::string::npos)
        return true;
    for (const char* setup : kSetupProcesses)
        if (lstrcmpiA(name.c_str(), setup) == 0)
            return true;
    return false;
}

struct WindowVisit {
    std::map<DWORD, std::string> names;
    std::set<std::string>* seen;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM param)
{
    WindowVisit* visit = reinterpret_cast<WindowVisit*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    auto it = visit->names.find(pid);
    if (!IsWindowVisible(window) || it == visit->names.end() || !IsSetupProcess(it->second))
        return TRUE;
    char cls[64] = "";
    char title[256] = "";
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, title, sizeof title);
    visit->seen->insert(it->second + ": " + cls + " \"" + title + "\"");
    return TRUE;
}

DWORD WINAPI WatchWindows(LPVOID param)
{
    WindowWatch* watch = static_cast<WindowWatch*>(param);
    while (WaitForSingleObject(watch->stop, 5) == WAIT_TIMEOUT) {
        WindowVisit visit = {{}, &watch->seen};
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
            visit.names[entry.th32ProcessID] = entry.szExeFile;
        CloseHandle(snapshot);
        EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&visit));
    }
    return 0;
}

// Runs the command with the box watcher pressing nothing, and gives the visible windows that the
// setup's processes showed meanwhile.
std::vector<std::string> WindowsWhileRunning(const std::string& commandLine, DWORD timeoutMs, RunResult* run)
{
    SetBoxesClosed(false);
    WindowWatch watch = {CreateEventA(nullptr, TRUE, FALSE, nullptr), nullptr, {}};
    watch.thread = CreateThread(nullptr, 0, WatchWindows, &watch, 0, nullptr);
    EXPECT_NE(watch.thread, nullptr);
    *run = RunCommandLine(commandLine, nullptr, timeoutMs);
    SetEvent(watch.stop);
    WaitForSingleObject(watch.thread, INFINITE);
    CloseHandle(watch.thread);
    CloseHandle(watch.stop);
    SetBoxesClosed(true);
    TakeBoxes();
    return std::vector<std::string>(watch.seen.begin(), watch.seen.end());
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

// The interactive setup without a console, as Explorer starts it: the check that its finish page runs
// then opens its own and waits for Enter, as a user's does. While closeBoxes is false the first box is
// answered with Cancel instead.
WatchedRun RunSetupAsFromExplorer(const std::string& switches, bool cancelFirstBox = false);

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
// once; the copy does the work. It removes the folder last, then ends. Gives the boxes shown meanwhile.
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
    ExpectNoStartMenuEntries(StartMenuPrograms());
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
    std::vector<std::string> files = ProgramFolderFiles();
    files.push_back("uninstall.exe");
    EXPECT_EQ(ListDir(dir), files);
    ExpectBuildsBinaries(dir);
    ExpectStartMenuEntries(dir, StartMenuPrograms());
    // The program keeps its own version; the release has one of its own.
    EXPECT_EQ(FileVersion(dir + "\\Vantrel.exe"), VANTREL_VERSION);
    EXPECT_EQ(FileVersion(SetupPath()), RELEASE_VERSION);
}

// The setup's entry, value for value and byte for byte, is what the installed Vantrel.exe's own
// registration writes in its place; in the 64-bit view, where the views are apart, the two values the
// 64-bit dispatcher reads.
void ExpectEntryAsTheProgramWritesIt(const std::string& dir)
{
    RegistryDump setup = EntryDump(Views()[0], true);
    RegistryDump setup64 = OnWow64() ? EntryDump(KEY_WOW64_64KEY, true) : RegistryDump();
    DeleteTree(HKEY_LOCAL_MACHINE, kClientKey, Views()[0]);
    ExpectOnlyBox(RunWatched("\"" + dir + "\\Vantrel.exe\" -install").boxes, "Vantrel Register Success");
    RegistryDump program = EntryDump(Views()[0], true);
    EXPECT_EQ(DumpText(setup), DumpText(program)) << "the setup's entry and Vantrel.exe -install's differ";
    if (OnWow64()) {
        RegistryDump dispatcher = {{"", "(key)"}};
        for (const char* name : {" : ", " : DllPath"})
            dispatcher[name] = program[name];
        EXPECT_EQ(DumpText(setup64), DumpText(dispatcher)) << ViewName(KEY_WOW64_64KEY);
    }
}

// The entry names the installed files.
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
        {HKEY_LOCAL_MACHINE, kSetupUninstallKey, "QuietUninstallString", "\"" + dir + "\\uninstall.exe\" /S _?=" + dir},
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
void InstallSilentlyWithDefaultMail(const std::string& dir = kInstallDir)
{
    WatchedRun setup = RunSetup("/S /DEFAULTMAIL=1 /D=" + dir);
    EXPECT_EQ(setup.exitCode, 0u);
    EXPECT_TRUE(setup.boxes.empty()) << BoxTexts(setup.boxes);
    ExpectInstalledFiles(dir);
    ExpectMailClientEntry(dir);
}

// The associations file names the ProgID and the application that the setup registered.
void ExpectAssociationsFileAsRegistered(const std::string& dir)
{
    std::string xml = ReadWholeFile(dir + "\\Vantrel-DefaultAppAssociations.xml");
    auto attribute = [&](const std::string& name) {
        size_t at = xml.find(" " + name + "=\"");
        if (at == std::string::npos)
            return std::string("(none)");
        at += name.size() + 3;
        return xml.substr(at, xml.find('"', at) - at);
    };
    EXPECT_EQ(attribute("Identifier"), "mailto");
    RegValue progId = ReadValue(HKEY_LOCAL_MACHINE, kCapabilities + "\\UrlAssociations", "mailto", NativeView());
    RegValue name = ReadValue(HKEY_LOCAL_MACHINE, kCapabilities, "ApplicationName", NativeView());
    EXPECT_EQ(WithNul(attribute("ProgId")), progId.data);
    EXPECT_EQ(WithNul(attribute("ApplicationName")), name.data);
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\" + attribute("ProgId"), NativeView()));
}

// What a deployment tool runs: the recorded quiet uninstall command, waited for.
RunResult RunQuietUninstall()
{
    RegValue quiet = ReadValue(HKEY_LOCAL_MACHINE, kSetupUninstallKey, "QuietUninstallString");
    std::string command = quiet.data.substr(0, quiet.data.find('\0'));
    TakeBoxes();
    RunResult run = RunCommandLine(command, nullptr, 120000);
    EXPECT_TRUE(run.started) << command;
    EXPECT_TRUE(TakeBoxes().empty());
    return run;
}

// A command line beyond the ANSI code page, waited for: its exit code, STILL_ACTIVE where it did not
// start or end within 2 minutes.
DWORD RunUnicode(std::wstring commandLine)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "not started: " << GetLastError();
        return STILL_ACTIVE;
    }
    DWORD exitCode = STILL_ACTIVE;
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

// Wine's restart: the deletions scheduled for it are carried out.
void Restart()
{
    char windows[MAX_PATH];
    UINT n = GetWindowsDirectoryA(windows, sizeof windows);
    RunResult run = RunCommandLine("\"" + std::string(windows, n) + "\\system32\\wineboot.exe\" -r", nullptr, 120000);
    EXPECT_TRUE(run.started);
}

void SetKeyAccess(const std::string& key, const char* sddl, REGSAM view)
{
    UniqueKey h;
    ASSERT_EQ(OpenRegistryKey(HKEY_LOCAL_MACHINE, key.c_str(), WRITE_DAC | view, &h), ERROR_SUCCESS) << key;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr)) {
        EXPECT_EQ(RegSetKeySecurity(h.get(), DACL_SECURITY_INFORMATION, sd), ERROR_SUCCESS);
        LocalFree(sd);
    } else {
        ADD_FAILURE() << sddl;
    }
}

// Denies writing values and subkeys of key to everyone; restored by AllowWrites.
void DenyWrites(const std::string& key, REGSAM view = 0)
{
    SetKeyAccess(key, "D:(D;;0x10006;;;WD)(A;;KA;;;WD)", view);
}

void AllowWrites(const std::string& key, REGSAM view = 0)
{
    SetKeyAccess(key, "D:(A;;KA;;;WD)", view);
}

const std::string kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char* const kPendingRenames = "PendingFileRenameOperations";

// ---- Tests --------------------------------------------------------------------------------------

// What a deployment tool in session 0 sees: no one presses anything, and nothing waits for anyone,
// not even without Corvenu.
TEST(SilentInstall, OpensNoWindowAndWaitsForNoOne)
{
    RemoveSetupRecord();
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
    RunResult run = {};
    std::vector<std::string> windows =
        WindowsWhileRunning("\"" + SetupPath() + "\" /S /DEFAULTMAIL=1 /D=" + kInstallDir, 60000, &run);
    EXPECT_EQ(run.exitCode, 0u) << "not finished within 60 s, or failed";
    EXPECT_EQ(Join(windows, "\n"), "");
    ExpectInstalledFiles(kInstallDir);
    ExpectEntryAsTheProgramWritesIt(kInstallDir);

    windows = WindowsWhileRunning("\"" + kInstallDir + "\\uninstall.exe\" /S _?=" + kInstallDir, 60000, &run);
    EXPECT_EQ(run.exitCode, 0u) << "not finished within 60 s, or failed";
    EXPECT_EQ(Join(windows, "\n"), "");
    for (REGSAM view : Views())
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClientKey, view)) << ViewName(view);
    Restart();
    EXPECT_FALSE(FileExists(kInstallDir));
}

TEST(SilentInstall, RegistersEverythingSendsMailAndUninstallsWithoutATrace)
{
    std::string corvenu = FreshDir("corvenu");
    InstallCorvenu(corvenu);
    for (REGSAM view : Views())
        SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str(), view);
    std::vector<std::string> programFiles = ListDir("C:\\Program Files");
    RegistryDump before = DumpRegistry();

    InstallSilentlyWithDefaultMail();
    ExpectCapabilities(kInstallDir);
    ExpectAddRemoveEntry(kInstallDir);
    ExpectAssociationsFileAsRegistered(kInstallDir);
    for (REGSAM view : Views())
        EXPECT_TRUE(DefaultNames(HKEY_LOCAL_MACHINE, kMailClients, "Vantrel", view)) << ViewName(view);
    EXPECT_TRUE(DefaultNames(HKEY_CURRENT_USER, kUserMailClients, "Vantrel"));

    ExpectLinkReachesCorvenu(corvenu);
    ExpectSendReachesCorvenu(corvenu);

    EXPECT_TRUE(RunUninstaller(kInstallDir).empty());
    EXPECT_EQ(ListDir("C:\\Program Files"), programFiles);
    ExpectNoSystemLibraries();
    // The defaults that the option replaced are back; every other key is as it was.
    EXPECT_EQ(Join(Differences(before, DumpRegistry()), "\n"), "");
}

// The pages, each left with its default button: the option of the default mail client is ticked, no
// box interrupts the progress page, and the finish page's ticked check runs.
TEST(InteractiveInstall, PagesInstallWithTheDefaultMailOptionAndUninstall)
{
    InstallCorvenu(FreshDir("corvenu"));
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);

    WatchedRun setup = RunSetupAsFromExplorer("/D=" + kInstallDir);
    EXPECT_EQ(setup.exitCode, 0u) << BoxTexts(setup.boxes);
    EXPECT_NE(setup.boxes.size(), VantrelBoxes(setup.boxes).size()) << "the setup showed no pages";
    EXPECT_TRUE(VantrelBoxes(setup.boxes).empty()) << BoxTexts(setup.boxes);
    for (const BoxSeen& box : setup.boxes)
        EXPECT_EQ(box.caption.find("Nullsoft"), std::string::npos) << box.caption;
    EXPECT_TRUE(EndTheStartedCheck(10000)) << "the finish page did not run VantrelCheck.exe";
    ExpectInstalledFiles(kInstallDir);
    ExpectMailClientEntry(kInstallDir);
    EXPECT_TRUE(DefaultNames(HKEY_LOCAL_MACHINE, kMailClients, "Vantrel"));
    EXPECT_TRUE(DefaultNames(HKEY_CURRENT_USER, kUserMailClients, "Vantrel"));

    EXPECT_TRUE(VantrelBoxes(RunUninstaller(kInstallDir, "")).empty());
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClientKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSetupUninstallKey));
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kUserMailClients, nullptr).exists);
    EXPECT_TRUE(DefaultNames(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient)) << "the replaced default is not back";
}

const char kNoCorvenuText[] =
    "Corvenu was not found on this computer.\r\n\r\nVantrel hands all mail to Corvenu: install Corvenu, or Vantrel "
    "cannot send anything.\r\n\r\nInstall Vantrel anyway?";

BOOL CALLBACK CancelBoxOf(HWND window, LPARAM param)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (pid == static_cast<DWORD>(param) && IsWindowVisible(window) && lstrcmpA(cls, "#32770") == 0)
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

WatchedRun RunSetupAsFromExplorer(const std::string& switches, bool cancelFirstBox)
{
    WatchedRun run = {};
    TakeBoxes();
    SetBoxesClosed(!cancelFirstBox);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = "\"" + SetupPath() + "\" " + switches;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "not started: " << line;
        SetBoxesClosed(true);
        return run;
    }
    CloseHandle(process.hThread);
    if (cancelFirstBox) {
        run.boxes = WaitForBoxes(1, 60000);
        if (!run.boxes.empty())
            EnumWindows(CancelBoxOf, static_cast<LPARAM>(run.boxes[0].processId));
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0) << line;
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    SetBoxesClosed(true);
    std::vector<BoxSeen> later = TakeBoxes();
    run.boxes.insert(run.boxes.end(), later.begin(), later.end());
    return run;
}

// Without Corvenu (no setup record, or one naming a folder without corvenu.exe) the interactive setup
// asks before it installs anything: Cancel leaves everything as it was, OK installs; a silent setup
// asks no one and installs.
TEST(InteractiveInstall, WarnsWithoutCorvenuAndInstallsOnlyWhenTold)
{
    struct CorvenuCase {
        const char* what;
        bool recordWithoutProgram; // else no record at all
        bool cancel;
    };
    const CorvenuCase cases[] = {
        {"no setup record, Cancel", false, true},
        {"a record naming a folder without corvenu.exe, Cancel", true, true},
        {"no setup record, OK", false, false},
        {"a record naming a folder without corvenu.exe, OK", true, false},
    };
    for (const CorvenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveSetupRecord();
        if (c.recordWithoutProgram)
            WriteSetupRecord(WithNul(FreshDir("corvenu-gone")));
        std::vector<std::string> programFiles = ListDir("C:\\Program Files");
        RegistryDump before = DumpRegistry();

        WatchedRun setup = RunSetupAsFromExplorer("/D=" + kInstallDir, c.cancel);
        ASSERT_FALSE(setup.boxes.empty()) << "no box without Corvenu";
        EXPECT_EQ(setup.boxes[0].text, kNoCorvenuText);
        EXPECT_EQ(setup.boxes[0].caption, "Vantrel Setup");
        EXPECT_EQ(setup.boxes[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
        if (c.cancel) {
            // A cancelled setup's code, as at any other Cancel.
            EXPECT_EQ(setup.exitCode, 1u);
            EXPECT_EQ(setup.boxes.size(), 1u) << BoxTexts(setup.boxes);
            EXPECT_EQ(ListDir("C:\\Program Files"), programFiles);
            EXPECT_FALSE(FileExists(SystemLibrary()));
            ExpectNoStartMenuEntries(StartMenuPrograms());
            EXPECT_EQ(Join(Differences(before, DumpRegistry()), "\n"), "");
            continue;
        }
        EXPECT_EQ(setup.exitCode, 0u) << BoxTexts(setup.boxes);
        EXPECT_TRUE(VantrelBoxes(setup.boxes).empty()) << BoxTexts(setup.boxes);
        EXPECT_TRUE(EndTheStartedCheck(10000)) << "the finish page did not run VantrelCheck.exe";
        ExpectInstalledFiles(kInstallDir);
        ExpectMailClientEntry(kInstallDir);
        RunUninstaller(kInstallDir);
    }

    // Silent: no box, installed, exit code 0.
    RemoveSetupRecord();
    WatchedRun setup = RunSetup("/S /D=" + kInstallDir);
    EXPECT_EQ(setup.exitCode, 0u);
    EXPECT_TRUE(setup.boxes.empty()) << BoxTexts(setup.boxes);
    ExpectInstalledFiles(kInstallDir);
    RunUninstaller(kInstallDir);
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
        EXPECT_TRUE(setup.boxes.empty()) << BoxTexts(setup.boxes);
        ASSERT_TRUE(FileExists(DefaultInstallDir() + "\\Vantrel.exe"));
        for (auto check : {std::make_pair(HKEY_LOCAL_MACHINE, c.machineDefault), std::make_pair(HKEY_CURRENT_USER, c.userDefault)}) {
            const std::string& key = check.first == HKEY_LOCAL_MACHINE ? kMailClients : kUserMailClients;
            if (check.second)
                EXPECT_TRUE(DefaultNames(check.first, key, check.second)) << key << ": expected " << check.second;
            else
                EXPECT_FALSE(ReadValue(check.first, key, nullptr).exists) << key << ": expected no default";
        }

        EXPECT_TRUE(RunUninstaller(DefaultInstallDir()).empty());
        EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kUserMailClients, nullptr).exists);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClientKey));
        EXPECT_TRUE(DefaultNames(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient));
    }
}

// The uninstaller removes a default only where it names Vantrel, in every view and for the user, and
// leaves another client's, or none, exactly as it was.
TEST(Uninstall, RemovesOnlyTheDefaultsThatNameVantrel)
{
    const char* const defaults[] = {"Native Mail Client", "Vantrel", nullptr};
    for (const char* machine : defaults) {
        for (const char* user : defaults) {
            SCOPED_TRACE(std::string("machine ") + (machine ? machine : "(none)") + ", user " + (user ? user : "(none)"));
            ASSERT_EQ(RunSetup("/S /D=" + kInstallDir).exitCode, 0u);
            for (REGSAM view : Views())
                SetDefault(HKEY_LOCAL_MACHINE, kMailClients, machine, view);
            SetDefault(HKEY_CURRENT_USER, kUserMailClients, user);

            EXPECT_TRUE(RunUninstaller(kInstallDir).empty());
            for (REGSAM view : Views()) {
                if (machine && std::string(machine) != "Vantrel")
                    EXPECT_TRUE(DefaultNames(HKEY_LOCAL_MACHINE, kMailClients, machine, view)) << ViewName(view);
                else
                    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kMailClients, nullptr, view).exists) << ViewName(view);
            }
            if (user && std::string(user) != "Vantrel")
                EXPECT_TRUE(DefaultNames(HKEY_CURRENT_USER, kUserMailClients, user));
            else
                EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kUserMailClients, nullptr).exists);
            EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kMailClients + "\\" + kOtherClient));
        }
    }
    for (REGSAM view : Views())
        SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str(), view);
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
}

// The default that /DEFAULTMAIL=1 replaced comes back where it is still registered and the default
// still names Vantrel; a client removed meanwhile is not named again.
TEST(Uninstall, GivesBackTheDefaultThatTheOptionReplaced)
{
    std::string other = kMailClients + "\\" + kOtherClient;
    for (bool otherRemoved : {false, true}) {
        SCOPED_TRACE(otherRemoved ? "the other client removed meanwhile" : "the other client still there");
        for (REGSAM view : Views()) {
            WriteValue(HKEY_LOCAL_MACHINE, other, nullptr, REG_SZ, WithNul(kOtherClient), view);
            SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str(), view);
        }
        SetDefault(HKEY_CURRENT_USER, kUserMailClients, kOtherClient.c_str());
        InstallSilentlyWithDefaultMail();
        // A second run over Vantrel's own default must not forget what the first replaced.
        InstallSilentlyWithDefaultMail();
        if (otherRemoved)
            for (REGSAM view : Views())
                DeleteTree(HKEY_LOCAL_MACHINE, other, view);

        EXPECT_TRUE(RunUninstaller(kInstallDir).empty());
        for (REGSAM view : Views()) {
            if (otherRemoved)
                EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kMailClients, nullptr, view).exists) << ViewName(view);
            else
                EXPECT_TRUE(DefaultNames(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient, view)) << ViewName(view);
        }
        if (otherRemoved)
            EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kUserMailClients, nullptr).exists);
        else
            EXPECT_TRUE(DefaultNames(HKEY_CURRENT_USER, kUserMailClients, kOtherClient));
    }
    for (REGSAM view : Views())
        WriteValue(HKEY_LOCAL_MACHINE, other, nullptr, REG_SZ, WithNul(kOtherClient), view);
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
}

// The recorded quiet command waits for the removal and tells by its exit code whether it succeeded.
TEST(Uninstall, QuietUninstallStringWaitsAndReportsTheOutcome)
{
    InstallSilentlyWithDefaultMail();
    RunResult run = RunQuietUninstall();
    EXPECT_EQ(run.exitCode, 0u);
    // When it returns, everything is gone but the running uninstaller, which waits for the restart.
    for (REGSAM view : Views())
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClientKey, view)) << ViewName(view);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSetupUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgId, NativeView()));
    EXPECT_EQ(ListDir(kInstallDir), std::vector<std::string>{"uninstall.exe"});
    ExpectNoSystemLibraries();
    Restart();
    EXPECT_FALSE(FileExists(kInstallDir));

    // A removal that cannot take the entry away says so.
    InstallSilentlyWithDefaultMail();
    DenyWrites(kClientKey, Views()[0]);
    run = RunQuietUninstall();
    EXPECT_NE(run.exitCode, 0u);
    EXPECT_NE(run.exitCode, static_cast<DWORD>(STILL_ACTIVE));
    AllowWrites(kClientKey, Views()[0]);
    DeleteTree(HKEY_LOCAL_MACHINE, kClientKey, Views()[0]);
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
}

// Bad switches, like a folder below a file that /D= names, are refused before anything changes.
TEST(SilentInstall, RefusesBadSwitches)
{
    WriteWholeFile("C:\\afile", "a file, not a folder");
    const char* const cases[] = {
        "/S /DEFAULTMAIL=yes /D=C:\\Program Files\\Vantrel",
        "/S /D=C:\\afile\\Van",
        "/S /DEFAULTMAIL=1 /D=C:\\afile\\Van",
    };
    for (const char* switches : cases) {
        SCOPED_TRACE(switches);
        RegistryDump before = DumpRegistry();
        WatchedRun setup = RunSetup(switches);
        EXPECT_EQ(setup.exitCode, 2u);
        EXPECT_TRUE(setup.boxes.empty()) << BoxTexts(setup.boxes);
        EXPECT_FALSE(FileExists(kInstallDir));
        EXPECT_FALSE(FileExists(DefaultInstallDir()));
        EXPECT_FALSE(FileExists(SystemLibrary()));
        EXPECT_EQ(Join(Differences(before, DumpRegistry()), "\n"), "");
    }
    DeleteFileA("C:\\afile");
}

// A folder that cannot be written: the setup installs nothing, says so by its exit code and leaves
// the registry, the libraries and an earlier installation elsewhere exactly as they were.
TEST(SilentInstall, AFolderThatCannotBeWrittenInstallsNothing)
{
    const std::string locked = "C:\\ro";
    CreateDirectoryA(locked.c_str(), nullptr);
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier installation elsewhere" : "a first installation");
        SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
        SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
        if (earlier)
            InstallSilentlyWithDefaultMail();
        RegistryDump before = DumpRegistry();
        const bool libraries = FileExists(SystemLibrary());
        ASSERT_TRUE(SetFolderUnwritable(locked, true));
        WatchedRun setup = RunSetup("/S /DEFAULTMAIL=1 /D=" + locked + "\\Van");
        EXPECT_TRUE(SetFolderUnwritable(locked, false));
        EXPECT_EQ(setup.exitCode, 3u);
        EXPECT_TRUE(setup.boxes.empty()) << BoxTexts(setup.boxes);
        EXPECT_EQ(Join(ListDir(locked)), "");
        EXPECT_EQ(FileExists(SystemLibrary()), libraries);
        EXPECT_EQ(Join(Differences(before, DumpRegistry()), "\n"), "");
        if (earlier) {
            ExpectInstalledFiles(kInstallDir);
            EXPECT_TRUE(RunUninstaller(kInstallDir).empty());
        }
    }
    RemoveDirectoryA(locked.c_str());
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
}

// A checker that cannot be copied (its name taken by a folder) ends the installation as any other
// file does: exit code 3, and what the setup had placed goes again.
TEST(SilentInstall, ACheckerThatCannotBeWrittenInstallsNothing)
{
    std::vector<std::string> checkers = {"VantrelCheck.exe"};
    if (OnWow64())
        checkers.push_back("VantrelCheck64.exe");
    for (const std::string& checker : checkers) {
        SCOPED_TRACE(checker);
        SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
        SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
        RegistryDump before = DumpRegistry();
        CreateDirectoryA(kInstallDir.c_str(), nullptr);
        ASSERT_TRUE(CreateDirectoryA((kInstallDir + "\\" + checker).c_str(), nullptr));

        WatchedRun setup = RunSetup("/S /DEFAULTMAIL=1 /D=" + kInstallDir);
        EXPECT_EQ(setup.exitCode, 3u);
        EXPECT_TRUE(setup.boxes.empty()) << BoxTexts(setup.boxes);
        EXPECT_EQ(ListDir(kInstallDir), std::vector<std::string>{checker});
        EXPECT_FALSE(FileExists(SystemLibrary()));
        ExpectNoStartMenuEntries(StartMenuPrograms());
        EXPECT_EQ(Join(Differences(before, DumpRegistry()), "\n"), "");
        RemoveDirectoryA((kInstallDir + "\\" + checker).c_str());
        RemoveDirectoryA(kInstallDir.c_str());
    }
}

// A setup into another folder moves the installation: the old folder's files go, as the library
// beside Vantrel.exe does, and a file of the user's stays there; one uninstall then removes it all.
TEST(SilentInstall, ASecondSetupIntoAnotherFolderRemovesTheOldFolder)
{
    const std::string first = "C:\\A\\Vantrel";
    const std::string second = "C:\\B\\Vantrel";
    RegistryDump before = DumpRegistry();
    for (bool usersFile : {false, true}) {
        SCOPED_TRACE(usersFile ? "a file of the user's in the old folder" : "only our files");
        InstallSilentlyWithDefaultMail(first);
        if (usersFile)
            WriteWholeFile(first + "\\notes.txt", "mine");
        InstallSilentlyWithDefaultMail(second);
        ExpectAddRemoveEntry(second);
        if (usersFile)
            EXPECT_EQ(ListDir(first), std::vector<std::string>{"notes.txt"});
        else
            EXPECT_FALSE(FileExists(first)) << Join(ListDir(first));
        EXPECT_TRUE(RunUninstaller(second).empty());
        EXPECT_EQ(Join(Differences(before, DumpRegistry()), "\n"), "");
        RemoveTree(first);
    }
}

// Files that can neither be deleted nor scheduled for the restart (Wine schedules none in a folder
// that cannot be written) make the quiet uninstall fail; files in use, which wait for the restart,
// do not (LibrariesInUseGoAtTheRestartUnlessReinstalled).
TEST(Uninstall, QuietUninstallReportsFilesItCouldNeitherDeleteNorSchedule)
{
    InstallSilentlyWithDefaultMail();
    ASSERT_TRUE(SetFolderUnwritable(kInstallDir, true));
    RunResult run = RunQuietUninstall();
    EXPECT_TRUE(SetFolderUnwritable(kInstallDir, false));
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_TRUE(FileExists(kInstallDir + "\\Vantrel.exe"));
    RemoveTree(kInstallDir);
    DeleteValue(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames);
    DeleteTree(HKEY_LOCAL_MACHINE, kSetupUninstallKey);
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
}

// A program folder deleted by hand leaves the recorded uninstall nothing to start: the setup run
// again over it repairs the installation, which then uninstalls without a trace.
TEST(SilentInstall, RepairsAProgramFolderDeletedByHand)
{
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
    RegistryDump before = DumpRegistry();
    InstallSilentlyWithDefaultMail();
    RemoveTree(kInstallDir);
    ASSERT_FALSE(FileExists(kInstallDir));
    InstallSilentlyWithDefaultMail();
    ExpectAddRemoveEntry(kInstallDir);
    EXPECT_TRUE(DefaultNames(HKEY_LOCAL_MACHINE, kMailClients, "Vantrel"));
    EXPECT_TRUE(RunUninstaller(kInstallDir).empty());
    EXPECT_EQ(Join(Differences(before, DumpRegistry()), "\n"), "");
}

// Where the list of mail clients cannot be written, the setup says so by its exit code and leaves
// nothing behind; where the list is missing, it creates it as Windows Installer does.
TEST(SilentInstall, UnwritableListOfMailClientsInstallsNothing)
{
    RegistryDump before = DumpRegistry();
    DenyWrites(kMailClients, Views()[0]);
    WatchedRun setup = RunSetup("/S /DEFAULTMAIL=1 /D=" + kInstallDir);
    AllowWrites(kMailClients, Views()[0]);
    EXPECT_EQ(setup.exitCode, 3u);
    EXPECT_TRUE(setup.boxes.empty()) << BoxTexts(setup.boxes);
    EXPECT_FALSE(FileExists(kInstallDir));
    EXPECT_FALSE(FileExists(SystemLibrary()));
    EXPECT_EQ(Join(Differences(before, DumpRegistry()), "\n"), "");

    std::vector<std::pair<std::string, RegValue>> saved; // the other client's values, by name
    std::string other = kMailClients + "\\" + kOtherClient;
    for (const std::string& name : ValueNames(HKEY_LOCAL_MACHINE, other))
        saved.emplace_back(name, ReadValue(HKEY_LOCAL_MACHINE, other, name.empty() ? nullptr : name.c_str()));
    DeleteTree(HKEY_LOCAL_MACHINE, kMailClients);
    setup = RunSetup("/S /D=" + kInstallDir);
    EXPECT_EQ(setup.exitCode, 0u);
    ExpectMailClientEntry(kInstallDir);
    EXPECT_TRUE(RunUninstaller(kInstallDir).empty());
    for (const auto& value : saved)
        WriteValue(HKEY_LOCAL_MACHINE, other, value.first.empty() ? nullptr : value.first.c_str(), value.second.type,
                   value.second.data);
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
}

// Every folder that Windows takes, and links that reach Corvenu from there: a ';' (which Vantrel's own
// registration refuses) and letters outside the ANSI code page, which the setup writes as they are.
TEST(SilentInstall, AcceptsFoldersWithSemicolonsAndLettersBeyondTheCodePage)
{
    std::string corvenu = FreshDir("corvenu");
    InstallCorvenu(corvenu);
    InstallSilentlyWithDefaultMail("C:\\x;y\\Van");
    ExpectLinkReachesCorvenu(corvenu);
    EXPECT_TRUE(RunUninstaller("C:\\x;y\\Van").empty());
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClientKey));

    const std::wstring dir = L"C:\\Program Files\\\u03A9mega \u0416 Vantrel";
    const std::string setupPath = SetupPath();
    EXPECT_EQ(RunUnicode(L"\"" + std::wstring(setupPath.begin(), setupPath.end()) + L"\" /S /D=" + dir), 0u);
    EXPECT_TRUE(TakeBoxes().empty());
    std::wstring exe = dir + L"\\Vantrel.exe";
    EXPECT_NE(GetFileAttributesW(exe.c_str()), INVALID_FILE_ATTRIBUTES);
    wchar_t command[1024] = L"";
    DWORD size = sizeof command;
    EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Clients\\Mail\\Vantrel\\Protocols\\mailto\\shell\\open\\command",
                           nullptr, RRF_RT_REG_SZ, nullptr, command, &size),
              ERROR_SUCCESS);
    EXPECT_TRUE(std::wstring(command) == L"\"" + exe + L"\" /%1") << "the link's command does not name the folder";
    // The shell starts that command in Unicode; Vantrel hands the link on from there.
    std::wstring link = command;
    link.replace(link.find(L"%1"), 2, L"mailto:ann@example.com?subject=Hi");
    EXPECT_EQ(RunUnicode(link), 0u);
    std::vector<CorvenuRun> runs;
    for (DWORD start = GetTickCount(); runs.empty() && GetTickCount() - start < 30000; Sleep(50))
        runs = TakeCorvenuRuns(corvenu);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].commandLine, corvenu + "\\corvenu.exe /mailto:ann@example.com?subject=Hi");
    EXPECT_TRUE(TakeBoxes().empty());
    // The uninstaller, started as the shell would, in Unicode.
    EXPECT_EQ(RunUnicode(L"\"" + dir + L"\\uninstall.exe\" /S _?=" + dir), 0u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClientKey));
    Restart();
    EXPECT_EQ(GetFileAttributesW(dir.c_str()), INVALID_FILE_ATTRIBUTES);
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
}

// A package's installation and the setup's would take each other's entry and libraries away.
TEST(SilentInstall, RefusesAPackageInstallation)
{
    std::string msiexec = Msiexec();
    std::string package = FromBin(MSI_DIR_FROM_BIN) + "\\Vantrel-" RELEASE_VERSION + (OnWow64() ? "-x64.msi" : "-x86.msi");
    ASSERT_EQ(RunWatched("\"" + msiexec + "\" /i \"" + package + "\" /qn", 300000).exitCode, 0u);
    std::vector<std::string> files = ListDir(DefaultInstallDir());
    RegistryDump before = DumpRegistry();

    WatchedRun setup = RunSetup("/S /DEFAULTMAIL=1");
    EXPECT_EQ(setup.exitCode, 4u);
    EXPECT_TRUE(setup.boxes.empty()) << BoxTexts(setup.boxes);
    setup = RunSetup("");
    EXPECT_EQ(setup.exitCode, 4u);
    ASSERT_EQ(setup.boxes.size(), 1u) << BoxTexts(setup.boxes);
    EXPECT_NE(setup.boxes[0].text.find("Windows Installer package"), std::string::npos) << setup.boxes[0].text;
    EXPECT_EQ(ListDir(DefaultInstallDir()), files);
    EXPECT_EQ(Join(Differences(before, DumpRegistry()), "\n"), "");
    EXPECT_EQ(RunWatched("\"" + msiexec + "\" /x \"" + package + "\" /qn", 300000).exitCode, 0u);
}

// Libraries held by a 32-bit and a 64-bit program at the uninstall go at the restart, each from its
// own folder; a reinstall before the restart keeps its new files, and the other deletions waiting.
TEST(Uninstall, LibrariesInUseGoAtTheRestartUnlessReinstalled)
{
    std::string corvenu = FreshDir("corvenu-held");
    InstallCorvenu(corvenu);
    for (bool reinstall : {false, true}) {
        SCOPED_TRACE(reinstall ? "reinstalled before the restart" : "restarted");
        InstallSilentlyWithDefaultMail();
        HMODULE held = LoadLibraryA(SystemLibrary().c_str());
        ASSERT_NE(held, nullptr);
        // The 64-bit sender holds the 64-bit library while Corvenu runs.
        SetCorvenuBehaviour(corvenu, OnWow64() ? 30000 : 0, 0);
        PROCESS_INFORMATION sender = {};
        if (OnWow64()) {
            std::string source = FreshDir("held") + "\\held.txt";
            WriteWholeFile(source, "held");
            std::string line = "\"" + DispatcherSenders()[1] + "\" Held Held \"" + source + "\" held.txt";
            STARTUPINFOA startup = {};
            startup.cb = sizeof startup;
            ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &sender));
            Sleep(3000); // the library is loaded before Corvenu starts
        }
        EXPECT_EQ(RunQuietUninstall().exitCode, 0u);
        FreeLibrary(held);
        if (sender.hProcess != nullptr) {
            TerminateProcess(sender.hProcess, 1);
            WaitForSingleObject(sender.hProcess, 10000);
            CloseHandle(sender.hThread);
            CloseHandle(sender.hProcess);
        }
        SetCorvenuBehaviour(corvenu, 0, 0);
        TakeCorvenuRuns(corvenu);
        // Another program's deletion, which the reinstall must leave on the list.
        const std::string other = FreshDir("other-pending") + "\\other.tmp";
        WriteWholeFile(other, "other");
        RegValue pending = ReadValue(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames);
        EXPECT_TRUE(pending.exists && pending.type == REG_MULTI_SZ) << "nothing waits for the restart";
        std::string pairs = pending.data;
        while (!pairs.empty() && pairs.back() == '\0')
            pairs.pop_back();
        pairs += std::string(pairs.empty() ? 0 : 2, '\0') + "\\??\\" + other + std::string(3, '\0');
        WriteValue(HKEY_LOCAL_MACHINE, kSessionManager, kPendingRenames, REG_MULTI_SZ, pairs);
        if (reinstall)
            InstallSilentlyWithDefaultMail();
        Restart();
        EXPECT_FALSE(FileExists(other));
        if (reinstall) {
            // Wine cannot rename the running uninstaller: its deletion waits by name, and the
            // reinstall takes it off the list with the rest of its files.
            ExpectInstalledFiles(kInstallDir);
            ExpectMailClientEntry(kInstallDir);
            EXPECT_EQ(RunQuietUninstall().exitCode, 0u);
            Restart();
        }
        ExpectNoSystemLibraries();
        EXPECT_FALSE(FileExists(kInstallDir));
    }
    SetDefault(HKEY_LOCAL_MACHINE, kMailClients, kOtherClient.c_str());
    SetDefault(HKEY_CURRENT_USER, kUserMailClients, nullptr);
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
    EXPECT_TRUE(RunUninstaller(kInstallDir).empty());
}

// Releases before 1.2.1.0 put the library beside Vantrel.exe and registered it there; the upgrade
// moves it into the system folders, so that programs of both bitnesses are served, and leaves one
// installation.
TEST(Upgrade, OverTheLibraryBesideVantrelServesBothBitnesses)
{
    std::string corvenu = FreshDir("corvenu");
    InstallCorvenu(corvenu);
    CreateDirectoryA(kInstallDir.c_str(), nullptr);
    CopyInto(BinDir() + "\\Vantrel.exe", kInstallDir + "\\Vantrel.exe");
    CopyInto(BinDir() + "\\ostrimo.dll", kInstallDir + "\\ostrimo.dll");
    CopyInto(SetupPath(), kInstallDir + "\\uninstall.exe");
    WriteValue(HKEY_LOCAL_MACHINE, kSetupUninstallKey, "UninstallString", REG_SZ,
               WithNul("\"" + kInstallDir + "\\uninstall.exe\""));
    WriteValue(HKEY_LOCAL_MACHINE, kSetupUninstallKey, "DisplayVersion", REG_SZ, WithNul("1.2.0.0"));
    ExpectOnlyBox(RunWatched("\"" + kInstallDir + "\\Vantrel.exe\" -install").boxes, "Vantrel Register Success");
    ASSERT_TRUE(DefaultNames(HKEY_LOCAL_MACHINE, kClientKey, "Vantrel"));
    ExpectTexts({{HKEY_LOCAL_MACHINE, kClientKey, "DllPath", kInstallDir + "\\ostrimo.dll"}});

    InstallSilentlyWithDefaultMail();
    ExpectAddRemoveEntry(kInstallDir);
    TakeCorvenuRuns(corvenu);
    std::vector<SenderRun> runs = {{"Upgraded, 32-bit", "a"}, {"Upgraded, 64-bit", "b"}};
    runs.resize(DispatcherSenders().size());
    for (const RunResult& result : RunSenders(runs, DispatcherSenders()))
        EXPECT_EQ(result.exitCode, static_cast<DWORD>(SUCCESS_SUCCESS));
    ExpectEachRunArrived(runs, TakeCorvenuRuns(corvenu));
    EXPECT_TRUE(RunUninstaller(kInstallDir).empty());
}

} // namespace
