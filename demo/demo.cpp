// The demo: both roads, end to end, in a fresh Wine prefix as on 64-bit Windows. Corvenu (the test
// stand-in, which records what it receives) is installed as its setup would leave it, Vantrel is
// installed and registered as its setup does it, a mailto link goes through the command that the
// registration wrote, and a message with an attachment goes through the platform's own Simple MAPI
// dispatcher, once from this 32-bit program and once from a 64-bit one.
#include "mail_room.h"
#include "rig.h"

#include <mapi.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

const char kCorvenuFolder[] = "C:\\Program Files (x86)\\Corvenu";
const char kVantrelFolder[] = "C:\\Program Files (x86)\\Vantrel";
const char kClientKey[] = RIG_MAIL_CLIENTS_KEY "\\Vantrel";

std::string Printable(const std::string& bytes)
{
    std::string text;
    for (unsigned char c : bytes) {
        if (c == '\n')
            text += "\\n\n        ";
        else if (c == '\r')
            text += "\\r";
        else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        } else
            text += static_cast<char>(c);
    }
    return text;
}

std::string Text(const RegValue& value)
{
    std::string text = value.data;
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

void ShowBoxes()
{
    for (const BoxSeen& box : TakeBoxes())
        printf("  message box: \"%s\"  (caption \"%s\")\n", box.text.c_str(), box.caption.c_str());
}

// Vantrel does not wait for Corvenu: wait here until the stand-in has written its record.
std::vector<CorvenuRun> WaitForCorvenu()
{
    for (int i = 0; i < 500; ++i) {
        std::vector<CorvenuRun> runs = TakeCorvenuRuns(kCorvenuFolder);
        if (!runs.empty())
            return runs;
        Sleep(20);
    }
    return std::vector<CorvenuRun>();
}

// Whether Corvenu got what was sent: one start, and every file it was handed there.
bool Delivered(const std::vector<CorvenuRun>& runs, size_t files)
{
    if (runs.size() != 1 || runs[0].handed.size() != files)
        return false;
    for (const Handed& handed : runs[0].handed)
        if (!handed.existed)
            return false;
    return true;
}

void ShowCorvenuRuns(const std::vector<CorvenuRun>& runs)
{
    if (runs.empty())
        printf("  Corvenu was not started\n");
    for (const CorvenuRun& run : runs) {
        printf("  Corvenu's command line:\n    %s\n", run.commandLine.c_str());
        for (const Handed& handed : run.handed) {
            printf("  /%s: %s (%s)\n", handed.option.c_str(), handed.path.c_str(),
                   handed.existed ? "present" : "missing");
            if (handed.existed)
                printf("      | %s\n", Printable(handed.content).c_str());
        }
    }
}

std::string FromBin(const char* relative)
{
    std::string path = BinDir() + "\\" + relative;
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return std::string(full, n);
}

std::string SystemFolder()
{
    char folder[MAX_PATH];
    UINT n = GetSystemDirectoryA(folder, sizeof folder);
    return std::string(folder, n);
}

// System32 itself, which this 32-bit program otherwise sees as SysWOW64.
void CopyIntoNativeSystemFolder(const std::string& source, const std::string& name)
{
    void* redirection = nullptr;
    if (!Wow64DisableWow64FsRedirection(&redirection))
        RigFailure("this prefix has no 64-bit system folder");
    BOOL copied = CopyFileA(source.c_str(), (SystemFolder() + "\\" + name).c_str(), FALSE);
    Wow64RevertWow64FsRedirection(redirection);
    if (!copied)
        RigFailure("cannot copy " + source + " into System32");
}

} // namespace

void RigFailure(const std::string& what)
{
    printf("demo failed: %s\n", what.c_str());
    exit(1);
}

int main()
{
    StartBoxWatcher();
    const std::string bin = BinDir();

    printf("1. Corvenu is installed, and its setup records its folder\n");
    InstallCorvenu(kCorvenuFolder);
    printf("  HKLM\\SOFTWARE\\NUVELT\\CORVENU\\Setup InstallFolder = %s\n\n",
           Text(ReadValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\NUVELT\\CORVENU\\Setup", "InstallFolder")).c_str());

    printf("2. Vantrel.exe is installed in its folder, the two ostrimo.dll in the system folders, and\n"
           "   Vantrel registers itself, as the setup does it\n");
    CreateDirectoryA(kVantrelFolder, nullptr);
    CopyInto(bin + "\\Vantrel.exe", std::string(kVantrelFolder) + "\\Vantrel.exe");
    CopyInto(bin + "\\ostrimo.dll", SystemFolder() + "\\ostrimo.dll");
    CopyIntoNativeSystemFolder(FromBin(OSTRIMO64_FROM_BIN), "ostrimo.dll");
    printf("  32-bit library: C:\\windows\\syswow64\\ostrimo.dll, 64-bit library: C:\\windows\\system32\\ostrimo.dll\n");
    const std::string install = "\"" + std::string(kVantrelFolder) + "\\Vantrel.exe\" -install";
    printf("  > %s\n", install.c_str());
    RunResult run = RunCommandLine(install);
    printf("  exit code %lu (always 1 after -install, by design: the box tells how it went)\n", run.exitCode);
    ShowBoxes();
    const std::string dllPath = Text(ReadValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath"));
    printf("  DllPath = %s (SysWOW64's copy for 32-bit programs, System32's for 64-bit ones)\n", dllPath.c_str());
    // The 64-bit dispatcher's view of the entry, which the setup writes where the views are apart.
    WriteValue(HKEY_LOCAL_MACHINE, kClientKey, nullptr, REG_SZ, WithNul("Vantrel"), KEY_WOW64_64KEY);
    WriteValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath", REG_SZ, WithNul(dllPath), KEY_WOW64_64KEY);
    const std::string command =
        Text(ReadValue(HKEY_LOCAL_MACHINE, std::string(kClientKey) + "\\Protocols\\mailto\\shell\\open\\command", nullptr));
    printf("  mailto command = %s\n\n", command.c_str());

    printf("3. The shell hands Vantrel a mailto link through that command\n");
    const std::string link = "mailto:bea@example.com?subject=Status report&body=Item #2 done";
    std::string line = command;
    size_t at = line.find("%1");
    if (at == std::string::npos)
        RigFailure("the registered command has no %1");
    line.replace(at, 2, link);
    printf("  > %s\n", line.c_str());
    run = RunCommandLine(line);
    printf("  exit code %lu (always 0 for a link)\n", run.exitCode);
    ShowBoxes();
    std::vector<CorvenuRun> runs = WaitForCorvenu();
    ShowCorvenuRuns(runs);
    const bool linkDelivered = runs.size() == 1 && runs[0].commandLine.find("/mailto:bea@example.com") != std::string::npos;
    printf("\n");

    printf("4. A 32-bit program sends a message by mail through the platform's mapi32.dll\n");
    printf("  (the user picked Vantrel as the default mail client)\n");
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY})
        WriteValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY, nullptr, REG_SZ, WithNul("Vantrel"), view);
    CreateDirectoryA("C:\\demo", nullptr);
    WriteWholeFile("C:\\demo\\report.txt", "Quarterly figures: all green.\r\n");
    char subject[] = "Status";
    char body[] = "Hi all,\r\nthe report is attached.\r\nbye.";
    char ann[] = "Ann", bea[] = "Bea", carl[] = "Carl";
    char path[] = "C:\\demo\\report.txt", name[] = "report.txt";
    MapiRecipDesc originator = {0, MAPI_ORIG, ann, nullptr, 0, nullptr};
    MapiRecipDesc recipients[] = {{0, MAPI_TO, bea, nullptr, 0, nullptr}, {0, MAPI_CC, carl, nullptr, 0, nullptr}};
    MapiFileDesc file = {0, 0, static_cast<ULONG>(-1), path, name, nullptr};
    MapiMessage message = {0, subject, body, nullptr, nullptr, nullptr, 0, &originator, 2, recipients, 1, &file};
    HMODULE mapi = LoadLibraryA("mapi32.dll");
    LPMAPISENDMAIL send = mapi ? reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(mapi, "MAPISendMail"))) : nullptr;
    if (send == nullptr)
        RigFailure("mapi32.dll has no MAPISendMail");
    ULONG result = send(0, 0, &message, 0, 0);
    printf("  MAPISendMail returned %lu\n", result);
    ShowBoxes();
    runs = TakeCorvenuRuns(kCorvenuFolder);
    ShowCorvenuRuns(runs);
    // The hand-off file and the attachment.
    const bool sent32 = result == SUCCESS_SUCCESS && Delivered(runs, 2);
    const std::string temp = TempDir();
    printf("  hand-off files left in the temporary folder: %u\n",
           static_cast<unsigned>(NamesStartingWith(temp.substr(0, temp.size() - 1), "vtr").size()));
    FreeLibrary(mapi);
    printf("\n");

    printf("5. A 64-bit program sends a message by mail through the 64-bit mapi32.dll\n");
    const std::string sender = "\"" + FromBin(SENDER64_FROM_BIN) +
                               "\" \"Status from a 64-bit program\" \"Same report.\" C:\\demo\\report.txt report.txt";
    printf("  > %s\n", sender.c_str());
    run = RunCommandLine(sender);
    printf("  MAPISendMail returned %lu\n", run.exitCode);
    ShowBoxes();
    runs = TakeCorvenuRuns(kCorvenuFolder);
    ShowCorvenuRuns(runs);
    const bool sent64 = run.started && run.exitCode == SUCCESS_SUCCESS && Delivered(runs, 2);

    StopBoxWatcher();
    printf("\n");
    if (linkDelivered && sent32 && sent64) {
        printf("Verdict: delivered. The mailto link and the sends from a 32-bit and a 64-bit program all reached Corvenu.\n");
        return 0;
    }
    printf("Verdict: NOT delivered:%s%s%s did not reach Corvenu.\n", linkDelivered ? "" : " the mailto link",
           sent32 ? "" : " the 32-bit send", sent64 ? "" : " the 64-bit send");
    return 1;
}
