#include "vantrel.h"

#include "corvenu.h"
#include "link_command_line.h"
#include "locate_mail_client.h"
#include "heap_bytes.h"
#include "vantrel_texts.h"

#include <windows.h>

namespace {

const char* LookupFailureText(LocateOutcome outcome)
{
    return outcome == LocateOutcome::SetupKeyMissing ? VANTREL_SETUP_KEY_MISSING_TEXT : VANTREL_INSTALL_FOLDER_TEXT;
}

} // namespace

int HandLinkToClient(const char* linkText)
{
    char* folderText = nullptr;
    unsigned long byteCount = 0;
    const LocateOutcome outcome = LocateMailClient(&folderText, &byteCount);
    if (outcome != LocateOutcome::Found) {
        ShowVantrelMessage(LookupFailureText(outcome), VANTREL_LINK_CAPTION);
        return 0;
    }

    // Without memory for either text nothing is started and nothing is said: the run just ends.
    char* commandLine = BuildLinkCommandLine(folderText, byteCount, linkText);
    char* executable = commandLine != nullptr ? BuildClientExecutable(folderText) : nullptr;
    if (executable != nullptr) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOW;
        PROCESS_INFORMATION process = {};
        // The program is named apart from the unquoted line, so that a folder with blanks can
        // never make the platform try a shorter path (C:\Program.exe) first. No handle is inherited:
        // a mail client may run for days, and a caller's pipe would stay open, and its reader
        // waiting, all that time.
        if (CreateProcessA(executable, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        } else {
            ShowVantrelMessage(VANTREL_START_FAILURE_TEXT, commandLine);
        }
    }
    FreeBytes(executable);
    FreeBytes(commandLine);
    FreeBytes(folderText);
    return 0;
}
