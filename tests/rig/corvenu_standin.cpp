// Stands in for Corvenu in the tests: records the exact command line it was started with, when it
// started and ended, and the bytes of every file that a /file: or /attach: option names as it finds
// them at its start; then it stays as long as corvenu-behaviour.txt beside it says, and ends with the
// code it says.
#include "hex.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <algorithm>
#include <string>

namespace {

const size_t kRecordedBytes = 1 << 20;

std::string Folder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path, n);
    return s.substr(0, s.find_last_of('\\'));
}

// Reads at most limit bytes and counts the rest, so that a large attachment is checked by its size
// without its whole content passing through the log.
bool ReadFileBytes(const std::string& path, std::string* bytes, unsigned long long* size = nullptr,
                   size_t limit = static_cast<size_t>(-1))
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char chunk[65536];
    DWORD got = 0;
    unsigned long long total = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        total += got;
        if (bytes->size() < limit)
            bytes->append(chunk, std::min(static_cast<size_t>(got), limit - bytes->size()));
    }
    CloseHandle(file);
    if (size != nullptr)
        *size = total;
    return true;
}

// Every ` /file:"..."` and ` /attach:"..."` of the line, in order.
std::string HandedRecords(const std::string& line)
{
    std::string records;
    const char* options[] = {" /file:\"", " /attach:\""};
    size_t at = 0;
    for (;;) {
        size_t best = std::string::npos;
        int which = -1;
        for (int i = 0; i < 2; ++i) {
            size_t found = line.find(options[i], at);
            if (found < best) {
                best = found;
                which = i;
            }
        }
        if (which < 0)
            break;
        size_t start = best + strlen(options[which]);
        size_t end = line.find('"', start);
        if (end == std::string::npos)
            end = line.size();
        std::string path = line.substr(start, end - start);
        std::string content;
        unsigned long long size = 0;
        bool existed = ReadFileBytes(path, &content, &size, kRecordedBytes);
        records += std::string(which == 0 ? "file " : "attach ") + Hex(path) + (existed ? " 1 " : " 0 ") + Hex(content) +
                   " " + std::to_string(size) + "\n";
        at = end;
    }
    return records;
}

// Several stand-ins may end at once: the log is opened without sharing, and a busy log is waited for.
void AppendToLog(const std::string& path, const std::string& record)
{
    for (int attempt = 0; attempt < 2000; ++attempt) {
        HANDLE log = CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (log != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(log, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
            CloseHandle(log);
            return;
        }
        Sleep(5);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // A real mail client has a message queue: becoming idle is what WaitForInputIdle waits for.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);

    LARGE_INTEGER started;
    QueryPerformanceCounter(&started);
    const std::string line = GetCommandLineA();
    const std::string folder = Folder();
    char startStamp[64];
    snprintf(startStamp, sizeof startStamp, "start %lld\n", static_cast<long long>(started.QuadPart));
    std::string record = "run " + Hex(line) + "\n" + startStamp + HandedRecords(line);

    unsigned long runMs = 0, exitCode = 0;
    std::string behaviour;
    if (ReadFileBytes(folder + "\\corvenu-behaviour.txt", &behaviour))
        sscanf(behaviour.c_str(), "%lu %lu", &runMs, &exitCode);
    if (runMs > 0)
        Sleep(runMs);

    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    char stamp[64];
    snprintf(stamp, sizeof stamp, "exit %lld\nend\n", static_cast<long long>(now.QuadPart));
    record += stamp;
    AppendToLog(folder + "\\corvenu-runs.log", record);
    return static_cast<int>(exitCode);
}
