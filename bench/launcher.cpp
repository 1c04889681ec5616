// The least a link hand-off can cost: a windowless program that only passes the rest of its own
// command line to CreateProcessA. Vantrel's hand-off is measured against it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char* line = GetCommandLineA();
    // Skip our own unquoted name and one blank: the benchmark starts us that way.
    while (*line != '\0' && *line != ' ')
        ++line;
    if (*line == ' ')
        ++line;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return 1;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}
