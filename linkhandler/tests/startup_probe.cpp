// Put in Corvenu's place by the in-process tests: records how it was started (the start-up
// information's show flags, whether a handle of its starter was inherited, its current directory
// and an environment mark) into startup.txt beside itself, which the shared stand-in does not keep.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);

    char value[64] = "";
    GetEnvironmentVariableA("VANTREL_PROBE_HANDLE", value, sizeof value);
    char eventName[128] = "";
    GetEnvironmentVariableA("VANTREL_PROBE_EVENT", eventName, sizeof eventName);
    DWORD handleFlags = 0;
    const HANDLE inherited = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(strtoul(value, nullptr, 10)));
    bool hasHandle = inherited != nullptr && GetHandleInformation(inherited, &handleFlags);
    // A handle value alone may be one of this process's own: the starter's event is signalled, so
    // the value is that event only when resetting through it shows in the event opened by name.
    const HANDLE named = eventName[0] != '\0' ? OpenEventA(SYNCHRONIZE, FALSE, eventName) : nullptr;
    if (hasHandle && named != nullptr)
        hasHandle = ResetEvent(inherited) && WaitForSingleObject(named, 0) == WAIT_TIMEOUT;
    if (named != nullptr)
        CloseHandle(named);

    char mark[256] = "";
    GetEnvironmentVariableA("VANTREL_PROBE_MARK", mark, sizeof mark);
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);

    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return 1;
    char* slash = strrchr(path, '\\');
    if (slash == nullptr || static_cast<size_t>(slash - path) + sizeof "\\startup.txt" > sizeof path)
        return 1;
    memcpy(slash, "\\startup.txt", sizeof "\\startup.txt");

    char record[1024];
    const int length = snprintf(record, sizeof record, "flags %lu\nshow %u\ninherited %d\ndirectory %s\nmark %s\n",
                                startup.dwFlags, static_cast<unsigned>(startup.wShowWindow), hasHandle ? 1 : 0,
                                directory, mark);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof record)
        return 1;
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(file, record, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(file);
    return 0;
}
