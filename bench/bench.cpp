// Benchmarks under Wine, each measured side by side with its reference in one run, since the machine
// is shared and noisy. Prints one table; the figures go to BENCHMARKS.md.
#include "rig.h"

#include <mapi.h>
#include <stdio.h>
#include <stdlib.h>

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

// The design that the provider's wait replaced: poll the exit code every 100 ms, then pause a second.
void PollingSend()
{
    std::string line = std::string(kCorvenu) + "\\corvenu.exe /send:";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        RigFailure("cannot start Corvenu");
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
        std::string target = FreshDir("bench\\plain");
        start = Now();
        for (int i = 0; i < count; ++i)
            CopyFileA(paths[i].c_str(), (target + "\\" + names[i]).c_str(), TRUE);
        plain.push_back(Ms(Now() - start));
    }
    RemoveTree(staging);
    RemoveTree(source);
    RemoveTree("C:\\rig\\bench\\plain");
    double mb = count * static_cast<double>(size) / (1 << 20);
    double s = Median(staged), p = Median(plain);
    printf("| staging throughput, %d x %u MiB (median of 5) | MAPISendMail %.0f MiB/s (%.0f ms to Corvenu's start) | plain CopyFileA %.0f MiB/s (%.0f ms); provider at %.0f%% | at least 95%% |\n",
           count, static_cast<unsigned>(size >> 20), mb / (s / 1000), s, mb / (p / 1000), p, 100.0 * p / s);
}

void NameSearch(const std::string& staging)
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
        snprintf(cell, sizeof cell, "%sk=%d: %.1f ms", row.empty() ? "" : ", ", taken, Median(times));
        row += cell;
    }
    RemoveTree(staging);
    printf("| name search, staging a name taken k times (median of 5, call to Corvenu's start) | %s | | |\n", row.c_str());
}

} // namespace

void RigFailure(const std::string& what)
{
    printf("benchmark failed: %s\n", what.c_str());
    exit(1);
}

int main()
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

    HMODULE provider = LoadLibraryA((bin + "\\ostrimo.dll").c_str());
    g_send = provider ? reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(provider, "MAPISendMail"))) : nullptr;
    if (g_send == nullptr)
        RigFailure("ostrimo.dll or its MAPISendMail is missing");

    printf("| benchmark | this system | reference | aim |\n|---|---|---|---|\n");
    ReleaseLatency();
    LinkHandOff(bin + "\\Vantrel.exe", bin + "\\bench_launcher.exe");
    StagingThroughput(staging);
    NameSearch(staging);
    if (!TakeBoxes().empty())
        RigFailure("a message box was shown during the benchmarks");
    StopBoxWatcher();
    return 0;
}
