// Listens where DebugView listens: the DBWIN_BUFFER section and its two events, which
// OutputDebugStringA writes to in every process of the session when no debugger is attached. So the
// tests read the deliverables' diagnostic lines through the real channel, from this process and from
// the programs it starts.
#include "rig.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

struct DebugBuffer {
    DWORD processId;
    char text[4096 - sizeof(DWORD)];
};

std::mutex g_linesLock;
std::vector<std::string> g_lines;
unsigned long g_flushSeen = 0;
HANDLE g_section = nullptr;
DebugBuffer* g_buffer = nullptr;
HANDLE g_bufferReady = nullptr;
HANDLE g_dataReady = nullptr;
HANDLE g_stop = nullptr;
HANDLE g_thread = nullptr;

const char kFlushMark[] = "rig debug monitor flush ";

DWORD WINAPI Listen(void*)
{
    HANDLE waits[2] = {g_dataReady, g_stop};
    for (;;) {
        SetEvent(g_bufferReady);
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
            return 0;
        std::string text(g_buffer->text, strnlen(g_buffer->text, sizeof g_buffer->text));
        std::lock_guard<std::mutex> hold(g_linesLock);
        if (text.compare(0, sizeof kFlushMark - 1, kFlushMark) == 0)
            g_flushSeen = strtoul(text.c_str() + sizeof kFlushMark - 1, nullptr, 10);
        else
            g_lines.push_back(text);
    }
}

} // namespace

void StartDebugMonitor()
{
    g_section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DebugBuffer),
                                   "DBWIN_BUFFER");
    if (g_section == nullptr || GetLastError() == ERROR_ALREADY_EXISTS)
        return RigFailure("another debug monitor holds DBWIN_BUFFER, or it cannot be made");
    g_buffer = static_cast<DebugBuffer*>(MapViewOfFile(g_section, FILE_MAP_READ, 0, 0, sizeof(DebugBuffer)));
    g_bufferReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_BUFFER_READY");
    g_dataReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY");
    g_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (g_buffer == nullptr || g_bufferReady == nullptr || g_dataReady == nullptr || g_stop == nullptr)
        return RigFailure("the debug monitor's section or events cannot be made");
    g_thread = CreateThread(nullptr, 0, Listen, nullptr, 0, nullptr);
    if (g_thread == nullptr)
        return RigFailure("the debug monitor's thread cannot start");
    // The platform opens the channel's mutex at a process's first line and keeps it: the rig's own
    // first line takes that handle, so that the tests' handle counts see only what the code under
    // test leaves open.
    TakeDebugLines();
}

void StopDebugMonitor()
{
    if (g_thread != nullptr) {
        SetEvent(g_stop);
        WaitForSingleObject(g_thread, INFINITE);
        CloseHandle(g_thread);
    }
    if (g_buffer != nullptr)
        UnmapViewOfFile(g_buffer);
    for (HANDLE h : {g_section, g_bufferReady, g_dataReady, g_stop})
        if (h != nullptr)
            CloseHandle(h);
    g_thread = g_section = g_bufferReady = g_dataReady = g_stop = nullptr;
    g_buffer = nullptr;
}

std::vector<std::string> TakeDebugLines()
{
    // Writers take turns through the channel, so once this process's own mark has come through,
    // every line written before it has too.
    static unsigned long flushes = 0;
    const unsigned long mark = ++flushes;
    OutputDebugStringA((kFlushMark + std::to_string(mark)).c_str());
    for (int i = 0; i < 1000; ++i) {
        {
            std::lock_guard<std::mutex> hold(g_linesLock);
            if (g_flushSeen >= mark) {
                std::vector<std::string> lines;
                lines.swap(g_lines);
                return lines;
            }
        }
        Sleep(10);
    }
    RigFailure("the debug monitor did not see its own mark within 10 s");
    return {};
}
