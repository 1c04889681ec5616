#include "start_client_process.h"

HANDLE StartClientProcess(const char* executable, char* commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process = {};
    // The program is named apart from the unquoted line, so that a folder with blanks can never make
    // the platform try a shorter path (C:\Program.exe) first; the line is the same text either way.
    // No handle is inherited: a mail client may run for days, and a caller's pipe or file would stay
    // open, and its reader waiting, all that time. Environment and current directory are the caller's.
    if (!CreateProcessA(executable, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    (void)CloseHandle(process.hThread);
    return process.hProcess;
}
