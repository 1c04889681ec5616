// Benchmarks under Wine, each measured side by side with its reference in one run, since the machine
// is shared and noisy. Prints one table; the figures go to BENCHMARKS.md.
#include "mail_room.h"
#include "rig.h"

#include <mapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kCorvenu[] = "C:\\bench\\Corvenu";
LONGLONG g_frequency = 1;

LONGLONG Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

double Ms(LONGLONG ticks)
{
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(g_frequency);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Worst(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

LPMAPISENDMAIL g_send = nullptr;

ULONG Send(std::vector<MapiFileDesc>& files)
{
    char subject[] = "bench";
    MapiMessage message = {};
    message.lpszSubject = subject;
    message.nFileCount = static_cast<ULONG>(files.size());
    message.lpFiles = files.empty() ? nullptr : files.data();
    return g_send(0, 0, &message, 0, 0);
}

CorvenuRun OnlyRun()
{
    for (int i = 0; i < 1000; ++i) {
        std::vector<CorvenuRun> runs = TakeCorvenuRuns(kCorvenu);
        if (!runs.empty())
            return runs.back();
        Sleep(5);
    }
    RigFailure("Corvenu left no record");
    return CorvenuRun();
}

// Starts Corvenu for a send with nothing to hand over, as the provider would.
PROCESS_INFORMATION StartCorvenu()
{
    std::string line = std::string(kCorvenu) + "\\corvenu.exe /send:";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        RigFailure("cannot start Corvenu");
    return pi;
}

// The design that the provider's wait replaced: poll the exit code every 100 ms, then pause a second.
void PollingSend()
{
    PROCESS_INFORMATION pi = StartCorvenu();
    WaitForInputIdle(pi.hProcess, 10000);
    DWORD code = STILL_ACTIVE;
    do {
        GetExitCodeProcess(pi.hProcess, &code);
        Sleep(100);
    } while (code == STILL_ACTIVE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    Sleep(1000);
}

void ReleaseLatency()
{
    std::vector<MapiFileDesc> none;
    std::vector<double> provider, polling;
    SetCorvenuBehaviour(kCorvenu, 250, 0);
    for (int i = 0; i < 20; ++i) {
        Send(none);
        LONGLONG back = Now();
        provider.push_back(Ms(back - OnlyRun().exitedAt));
        PollingSend();
        back = Now();
        polling.push_back(Ms(back - OnlyRun().exitedAt));
    }
    SetCorvenuBehaviour(kCorvenu, 0, 0);
    printf("| release latency, Corvenu's exit to MAPISendMail's return (20 sends) | median %.1f ms, worst %.1f ms, best %.1f ms | polling design: median %.1f ms, worst %.1f ms | 1000-1050 ms |\n",
           Median(provider), Worst(provider), *std::min_element(provider.begin(), provider.end()), Median(polling), Worst(polling));
}

void LinkHandOff(const std::string& vantrel, const std::string& launcher)
{
    std::vector<double> viaVantrel, viaLauncher;
    const std::string corvenuLine = std::string(kCorvenu) + "\\corvenu.exe /mailto:bea@example.com";
    for (int i = 0; i < 20; ++i) {
        LONGLONG start = Now();
        RunCommandLine("\"" + vantrel + "\" /mailto:bea@example.com");
        viaVantrel.push_back(Ms(OnlyRun().startedAt - start));
        start = Now();
        RunCommandLine(launcher + " " + corvenuLine);
        viaLauncher.push_back(Ms(OnlyRun().startedAt - start));
    }
    double v = Median(viaVantrel), l = Median(viaLauncher);
    printf("| link hand-off, program start to Corvenu's start (median of 20) | Vantrel %.1f ms | minimal launcher %.1f ms (Vantrel at %.0f%%) | within 10%% |\n",
           v, l, 100.0 * v / l);
}

void MakeFile(const std::string& path, size_t bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<char>(i * 131);
    DWORD written;
    for (size_t done = 0; done < bytes; done += chunk.size())
        WriteFile(file, chunk.data(), static_cast<DWORD>(std::min(chunk.size(), bytes - done)), &written, nullptr);
    CloseHandle(file);
}

// The time from a program's creation to its end, its output thrown away.
double RunToEnd(const std::string& commandLine, DWORD* exitCode)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                   OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;
    const LONGLONG start = Now();
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        RigFailure("cannot start " + commandLine);
    WaitForSingleObject(process.hProcess, INFINITE);
    const double ms = Ms(Now() - start);
    GetExitCodeProcess(process.hProcess, exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(nul);
    return ms;
}

// A whole check without the test send, on a healthy installation, against a console program that
// only starts and writes a line; taking turns, so that both meet the same load.
void WholeCheck(const std::string& bin)
{
    const std::string folder = FreshDir("bench\\Vantrel");
    CopyInto(bin + "\\Vantrel.exe", folder + "\\Vantrel.exe");
    CopyInto(bin + "\\VantrelCheck.exe", folder + "\\VantrelCheck.exe");
    char system[MAX_PATH];
    const UINT length = GetSystemDirectoryA(system, MAX_PATH);
    CopyInto(bin + "\\ostrimo.dll", std::string(system, length) + "\\ostrimo.dll");
    RunCommandLine("\"" + folder + "\\Vantrel.exe\" -install");
    TakeBoxes(); // the registration's own box
    WriteValue(HKEY_LOCAL_MACHINE, RIG_MAIL_CLIENTS_KEY, nullptr, REG_SZ, WithNul("Vantrel"));
    std::vector<double> check, bare;
    DWORD exitCode = 0;
    for (int i = 0; i < 20; ++i) {
        check.push_back(RunToEnd("\"" + folder + "\\VantrelCheck.exe\"", &exitCode));
        if (exitCode != 0)
            RigFailure("the check of a healthy installation failed");
        bare.push_back(RunToEnd("\"" + bin + "\\bench_bare_console.exe\"", &exitCode));
    }
    const double c = Median(check), b = Median(bare);
    printf("| whole check without --send-test, start to end (median of 20) | VantrelCheck %.1f ms | bare console program %.1f ms (VantrelCheck at %.2fx) | at most 2x |\n",
           c, b, c / b);
}

// Call to Corvenu's start for a send without attachments: the fixed cost that the name-search
// figures leave out.
double FixedCostToStart()
{
    std::vector<MapiFileDesc> none;
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        LONGLONG start = Now();
        Send(none);
        times.push_back(Ms(OnlyRun().startedAt - start));
    }
    return Median(times);
}

void StagingThroughput(const std::string& staging)
{
    const int count = 4;
    const size_t size = 64u << 20;
    std::string source = FreshDir("bench\\source");
    std::vector<std::string> paths, names;
    for (int i = 0; i < count; ++i) {
        names.push_back("large" + std::to_string(i) + ".bin");
        paths.push_back(source + "\\" + names.back());
        MakeFile(paths.back(), size);
    }
    std::vector<MapiFileDesc> files(count);
    for (int i = 0; i < count; ++i)
        files[i] = {0, 0, static_cast<ULONG>(-1), &paths[i][0], &names[i][0], nullptr};
    std::vector<double> staged, plain;
    for (int round = 0; round < 5; ++round) {
        RemoveTree(staging);
        LONGLONG start = Now();
        Send(files);
        staged.push_back(Ms(OnlyRun().startedAt - start));
        // The reference copies the same files and starts Corvenu too, so that both sides pay for a
        // process start right after writing the copies.
        std::string target = FreshDir("bench\\plain");
        start = Now();
        for (int i = 0; i < count; ++i)
            CopyFileA(paths[i].c_str(), (target + "\\" + names[i]).c_str(), TRUE);
        PROCESS_INFORMATION pi = StartCorvenu();
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        plain.push_back(Ms(OnlyRun().startedAt - start));
    }
    RemoveTree(staging);
    RemoveTree(source);
    RemoveTree("C:\\rig\\bench\\plain");
    double mb = count * static_cast<double>(size) / (1 << 20);
    double s = Median(staged), p = Median(plain);
    printf("| staging throughput, %d x %u MiB, call to Corvenu's start (median of 5) | MAPISendMail %.0f ms (%.0f MiB/s) | plain CopyFileA and a start of Corvenu %.0f ms (%.0f MiB/s); provider at %.0f%% | at least 95%% |\n",
           count, static_cast<unsigned>(size >> 20), s, mb / (s / 1000), p, mb / (p / 1000), 100.0 * p / s);
}

// The Unicode road against the ANSI one with the same message: a 1 MB body (Latin text with
// accents, which code page 1252 spells) and 4 x 32 MiB attachments, call to Corvenu's start,
// alternating. The wide side pays for the conversions and for opening the files by their
// Unicode paths.
struct WideFile {
    ULONG ulReserved, flFlags, nPosition;
    PWSTR lpszPathName, lpszFileName;
    PVOID lpFileType;
};
struct WideMessage {
    ULONG ulReserved;
    PWSTR lpszSubject, lpszNoteText, lpszMessageType, lpszDateReceived, lpszConversationID;
    FLAGS flFlags;
    void* lpOriginator;
    ULONG nRecipCount;
    void* lpRecips;
    ULONG nFileCount;
    WideFile* lpFiles;
};
typedef ULONG(WINAPI* SendMailW)(LHANDLE, ULONG_PTR, WideMessage*, FLAGS, ULONG);

void UnicodeSend(const std::string& staging)
{
    SendMailW sendW = reinterpret_cast<SendMailW>(reinterpret_cast<void*>(OstrimoExport("MAPISendMailW")));
    if (sendW == nullptr)
        RigFailure("ostrimo.dll has no MAPISendMailW");
    const int count = 4;
    const size_t size = 32u << 20;
    std::string source = FreshDir("bench\\unicode");
    std::vector<std::string> paths, names;
    std::vector<std::wstring> widePaths, wideNames;
    for (int i = 0; i < count; ++i) {
        names.push_back("large" + std::to_string(i) + ".bin");
        paths.push_back(source + "\\" + names.back());
        widePaths.push_back(std::wstring(paths.back().begin(), paths.back().end()));
        wideNames.push_back(std::wstring(names.back().begin(), names.back().end()));
        MakeFile(paths.back(), size);
    }
    const std::wstring line = L"Gr\u00FC\u00DFe aus K\u00F6ln, caf\u00E9 cr\u00E8me \u00E0 la fran\u00E7aise.\r\n";
    std::wstring wideBody;
    while (wideBody.size() < (1u << 20))
        wideBody += line;
    std::string body(wideBody.size() * 2, '\0');
    body.resize(WideCharToMultiByte(CP_ACP, 0, wideBody.c_str(), static_cast<int>(wideBody.size()), &body[0],
                                    static_cast<int>(body.size()), nullptr, nullptr));
    std::wstring wideSubject = L"bench";
    std::string subject = "bench";

    std::vector<MapiFileDesc> files(count);
    std::vector<WideFile> wideFiles(count);
    for (int i = 0; i < count; ++i) {
        files[i] = {0, 0, static_cast<ULONG>(-1), &paths[i][0], &names[i][0], nullptr};
        wideFiles[i] = {0, 0, static_cast<ULONG>(-1), &widePaths[i][0], &wideNames[i][0], nullptr};
    }
    MapiMessage message = {};
    message.lpszSubject = &subject[0];
    message.lpszNoteText = &body[0];
    message.nFileCount = count;
    message.lpFiles = files.data();
    WideMessage wide = {};
    wide.lpszSubject = &wideSubject[0];
    wide.lpszNoteText = &wideBody[0];
    wide.nFileCount = count;
    wide.lpFiles = wideFiles.data();

    std::vector<double> ansi, unicode;
    for (int round = 0; round < 5; ++round) {
        RemoveTree(staging);
        LONGLONG start = Now();
        if (g_send(0, 0, &message, 0, 0) != SUCCESS_SUCCESS)
            RigFailure("the ANSI send failed");
        ansi.push_back(Ms(OnlyRun().startedAt - start));
        RemoveTree(staging);
        start = Now();
        if (sendW(0, 0, &wide, 0, 0) != SUCCESS_SUCCESS)
            RigFailure("the wide send failed");
        unicode.push_back(Ms(OnlyRun().startedAt - start));
    }
    RemoveTree(staging);
    RemoveTree(source);
    double a = Median(ansi), u = Median(unicode);
    printf("| Unicode send, 1 MB body and 4 x %u MiB, call to Corvenu's start (median of 5) | MAPISendMailW %.0f ms | MAPISendMail of the same message %.0f ms; wide at %.1f%% | within 5%% |\n",
           static_cast<unsigned>(size >> 20), u, a, 100.0 * u / a);
}

void NameSearch(const std::string& staging, double fixedCost)
{
    std::string source = FreshDir("bench\\names");
    std::string path = source + "\\report.doc";
    WriteWholeFile(path, "report");
    char name[] = "report.doc";
    std::vector<MapiFileDesc> files = {{0, 0, static_cast<ULONG>(-1), &path[0], name, nullptr}};
    std::string row;
    for (int taken : {0, 10, 100, 1000}) {
        std::vector<double> times;
        for (int round = 0; round < 5; ++round) {
            RemoveTree(staging);
            CreateDirectoryA(staging.c_str(), nullptr);
            if (taken > 0)
                CopyFileA(path.c_str(), (staging + "\\report.doc").c_str(), TRUE);
            for (int k = 0; k + 1 < taken; ++k)
                CopyFileA(path.c_str(), (staging + "\\report(" + std::to_string(k) + ").doc").c_str(), TRUE);
            LONGLONG start = Now();
            Send(files);
            times.push_back(Ms(OnlyRun().startedAt - start));
        }
        char cell[64];
        snprintf(cell, sizeof cell, "%sk=%d: %.1f ms", row.empty() ? "" : ", ", taken, Median(times) - fixedCost);
        row += cell;
    }
    RemoveTree(staging);
    printf("| name search, staging a small file whose name is taken k times (median of 5, fixed cost left out) | %s | | |\n", row.c_str());
}

// Many attachments of one name in one send: each copy after the first takes a number, and a send
// that searched from report(0) again for each would stage in time that grows with the square of the
// count. 200 against 100 in the same run, taking turns with a send of none, whose time (lookup,
// hand-off file, process start) each round leaves out; the staging time per attachment should stay
// flat. The reference copies the same files under the same names with plain CopyFileA, for what the
// file system itself adds per file in a fuller folder.
void SameNameCopies(const std::string& staging)
{
    std::string source = FreshDir("bench\\samename");
    std::string path = source + "\\report.doc";
    WriteWholeFile(path, "report");
    char name[] = "report.doc";
    const int kCounts[] = {100, 200};
    std::vector<double> staged[2], plain[2];
    for (int round = 0; round < 15; ++round) {
        std::vector<MapiFileDesc> none;
        RemoveTree(staging);
        LONGLONG start = Now();
        Send(none);
        const double fixed = Ms(OnlyRun().startedAt - start);
        for (int which = 0; which < 2; ++which) {
            std::vector<MapiFileDesc> files(kCounts[which], MapiFileDesc{0, 0, static_cast<ULONG>(-1), &path[0], name, nullptr});
            RemoveTree(staging);
            start = Now();
            if (Send(files) != SUCCESS_SUCCESS)
                RigFailure("a send of one name many times failed");
            staged[which].push_back(Ms(OnlyRun().startedAt - start) - fixed);
            RemoveTree(staging);
            CreateDirectoryA(staging.c_str(), nullptr);
            start = Now();
            CopyFileA(path.c_str(), (staging + "\\report.doc").c_str(), TRUE);
            for (int k = 0; k + 1 < kCounts[which]; ++k)
                CopyFileA(path.c_str(), (staging + "\\report(" + std::to_string(k) + ").doc").c_str(), TRUE);
            plain[which].push_back(Ms(Now() - start));
        }
    }
    RemoveTree(staging);
    const double hundred = Median(staged[0]), twoHundred = Median(staged[1]);
    printf("| one name attached 200 times against 100 times, call to Corvenu's start less a send of none (median of 15) | 200: %.0f ms (%.2f ms each), 100: %.0f ms (%.2f ms each); ratio %.2f | plain CopyFileA of the same names: 200: %.0f ms, 100: %.0f ms; ratio %.2f | ratio at most 2.2 |\n",
           twoHundred, twoHundred / 200, hundred, hundred / 100, twoHundred / hundred, Median(plain[1]),
           Median(plain[0]), Median(plain[1]) / Median(plain[0]));
}

// Session-style callers: MAPILogon, MAPISendMail with that session, MAPILogoff, against a one-call
// send of the same message, call to Corvenu's start, alternating; then what a logon with its logoff
// and a resolve with its free cost alone, over many calls.
void Sessions()
{
    LPMAPILOGON logon = reinterpret_cast<LPMAPILOGON>(reinterpret_cast<void*>(OstrimoExport("MAPILogon")));
    LPMAPILOGOFF logoff = reinterpret_cast<LPMAPILOGOFF>(reinterpret_cast<void*>(OstrimoExport("MAPILogoff")));
    LPMAPIRESOLVENAME resolve =
        reinterpret_cast<LPMAPIRESOLVENAME>(reinterpret_cast<void*>(OstrimoExport("MAPIResolveName")));
    LPMAPIFREEBUFFER free = reinterpret_cast<LPMAPIFREEBUFFER>(reinterpret_cast<void*>(OstrimoExport("MAPIFreeBuffer")));
    if (logon == nullptr || logoff == nullptr || resolve == nullptr || free == nullptr)
        RigFailure("ostrimo.dll lacks a session export");
    char subject[] = "bench";
    char name[] = "Bea";
    char address[] = "SMTP:bea@example.com";
    MapiRecipDesc recip = {0, MAPI_TO, name, address, 0, nullptr};
    MapiMessage message = {};
    message.lpszSubject = subject;
    message.nRecipCount = 1;
    message.lpRecips = &recip;

    std::vector<double> session, oneCall;
    for (int round = 0; round < 20; ++round) {
        LONGLONG start = Now();
        LHANDLE handle = 0;
        if (logon(0, nullptr, nullptr, 0, 0, &handle) != SUCCESS_SUCCESS || g_send(handle, 0, &message, 0, 0) != SUCCESS_SUCCESS ||
            logoff(handle, 0, 0, 0) != SUCCESS_SUCCESS)
            RigFailure("the session-style send failed");
        session.push_back(Ms(OnlyRun().startedAt - start));
        start = Now();
        if (g_send(0, 0, &message, 0, 0) != SUCCESS_SUCCESS)
            RigFailure("the one-call send failed");
        oneCall.push_back(Ms(OnlyRun().startedAt - start));
    }
    double s = Median(session), o = Median(oneCall);
    printf("| session-style send, MAPILogon + MAPISendMail + MAPILogoff, call to Corvenu's start (median of 20) | %.1f ms | one-call MAPISendMail of the same message %.1f ms; session-style at %.1f%% | within 2%% |\n",
           s, o, 100.0 * s / o);

    const int kCalls = 1000;
    LONGLONG start = Now();
    for (int i = 0; i < kCalls; ++i) {
        LHANDLE handle = 0;
        if (logon(0, nullptr, nullptr, 0, 0, &handle) != SUCCESS_SUCCESS || logoff(handle, 0, 0, 0) != SUCCESS_SUCCESS)
            RigFailure("a logon failed");
    }
    const double pair = Ms(Now() - start) / kCalls;
    char text[] = "Bea Lind <bea@example.com>";
    start = Now();
    for (int i = 0; i < kCalls; ++i) {
        lpMapiRecipDesc answer = nullptr;
        if (resolve(0, 0, text, 0, 0, &answer) != SUCCESS_SUCCESS || free(answer) != SUCCESS_SUCCESS)
            RigFailure("a resolve failed");
    }
    const double resolved = Ms(Now() - start) / kCalls;
    printf("| MAPILogon with MAPILogoff (mean of %d) | %.3f ms | | under 1 ms |\n", kCalls, pair);
    printf("| MAPIResolveName with MAPIFreeBuffer (mean of %d) | %.4f ms | | under 1 ms |\n", kCalls, resolved);
}

} // namespace

void RigFailure(const std::string& what)
{
    printf("benchmark failed: %s\n", what.c_str());
    exit(1);
}

bool Wanted(int argc, char** argv, const char* section)
{
    bool any = false;
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "--", 2) == 0)
            continue; // the Wine runner's own options
        any = true;
        if (strcmp(argv[i], section) == 0)
            return true;
    }
    return !any;
}

// Sections may be named on the command line (latency, link, staging, names, samename, unicode,
// sessions, check); none
// means all.
int main(int argc, char** argv)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    g_frequency = f.QuadPart;
    StartBoxWatcher();
    const std::string bin = BinDir();
    InstallCorvenu(kCorvenu);
    SetCorvenuBehaviour(kCorvenu, 0, 0);
    std::string temp = FreshDir("bench\\temp");
    SetEnvironmentVariableA("TMP", temp.c_str());
    SetEnvironmentVariableA("TEMP", temp.c_str());
    const std::string staging = temp + "\\\\ostrimotemp";

    g_send = OstrimoSendMail();
    if (g_send == nullptr)
        RigFailure("ostrimo.dll or its MAPISendMail is missing");

    printf("| benchmark | this system | reference | aim |\n|---|---|---|---|\n");
    if (Wanted(argc, argv, "latency"))
        ReleaseLatency();
    if (Wanted(argc, argv, "link"))
        LinkHandOff(bin + "\\Vantrel.exe", bin + "\\bench_launcher.exe");
    const double fixedCost = Wanted(argc, argv, "names") ? FixedCostToStart() : 0;
    if (Wanted(argc, argv, "staging"))
        StagingThroughput(staging);
    if (Wanted(argc, argv, "names"))
        NameSearch(staging, fixedCost);
    if (Wanted(argc, argv, "samename"))
        SameNameCopies(staging);
    if (Wanted(argc, argv, "unicode"))
        UnicodeSend(staging);
    if (Wanted(argc, argv, "sessions"))
        Sessions();
    if (Wanted(argc, argv, "check"))
        WholeCheck(bin);
    if (!TakeBoxes().empty())
        RigFailure("a message box was shown during the benchmarks");
    StopBoxWatcher();
    return 0;
}
