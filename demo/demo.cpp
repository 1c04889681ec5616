// The demo: both roads, end to end, in a fresh Wine prefix. Corvenu (the test stand-in, which
// records what it receives) is installed as its setup would leave it, Vantrel is installed and
// registered, a mailto link goes through the command that the registration wrote, and a message with
// an attachment goes through the platform's own Simple MAPI dispatcher.
#include "mail_room.h"
#include "rig.h"

#include <mapi.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

const char kCorvenuFolder[] = "C:\\Program Files\\Corvenu";
const char kVantrelFolder[] = "C:\\Program Files\\Vantrel";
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

    printf("2. Vantrel.exe and ostrimo.dll are installed side by side and registered\n");
    CreateDirectoryA(kVantrelFolder, nullptr);
    CopyInto(bin + "\\Vantrel.exe", std::string(kVantrelFolder) + "\\Vantrel.exe");
    CopyInto(bin + "\\ostrimo.dll", std::string(kVantrelFolder) + "\\ostrimo.dll");
    const std::string install = "\"" + std::string(kVantrelFolder) + "\\Vantrel.exe\" -install";
    printf("  > %s\n", install.c_str());
    RunResult run = RunCommandLine(install);
    printf("  exit code %lu\n", run.exitCode);
    ShowBoxes();
    printf("  DllPath = %s\n", Text(ReadValue(HKEY_LOCAL_MACHINE, kClientKey, "DllPath")).c_str());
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
    printf("  exit code %lu\n", run.exitCode);
    ShowBoxes();
    ShowCorvenuRuns(WaitForCorvenu());
    printf("\n");

    printf("4. A program sends a message by mail through the platform's mapi32.dll\n");
    printf("  (the user picked Vantrel as the default mail client)\n");
    WriteValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY, nullptr, REG_SZ, WithNul("Vantrel"));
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
    ShowCorvenuRuns(TakeCorvenuRuns(kCorvenuFolder));
    const std::string temp = TempDir();
    printf("  hand-off files left in the temporary folder: %u\n",
           static_cast<unsigned>(NamesStartingWith(temp.substr(0, temp.size() - 1), "vtr").size()));
    FreeLibrary(mapi);

    StopBoxWatcher();
    return 0;
}
