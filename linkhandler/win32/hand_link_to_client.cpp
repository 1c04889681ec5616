#include "vantrel.h"

#include "corvenu.h"
#include "link_command_line.h"
#include "locate_mail_client.h"
#include "heap_bytes.h"
#include "start_client_process.h"
#include "vantrel_texts.h"
#include "write_diagnostic_line.h"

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
    const LocateOutcome outcome = LocateMailClient(&folderText, &byteCount, VANTREL_DIAGNOSTIC_SOURCE);
    if (outcome != LocateOutcome::Found) {
        ShowVantrelMessage(LookupFailureText(outcome), VANTREL_LINK_CAPTION);
        return 0;
    }

    // Without memory for either text nothing is started and nothing is said: the run just ends.
    char* commandLine = BuildLinkCommandLine(folderText, byteCount, linkText);
    char* executable = commandLine != nullptr ? BuildClientExecutable(folderText) : nullptr;
    if (executable == nullptr) {
        WriteDiagnosticLine(VANTREL_DIAGNOSTIC_SOURCE,
                            commandLine == nullptr ? "BuildLinkCommandLine" : "BuildClientExecutable", nullptr,
                            ERROR_NOT_ENOUGH_MEMORY);
    } else {
        const HANDLE process = StartClientProcess(executable, commandLine);
        if (process != nullptr) {
            (void)CloseHandle(process); // not waited for: the link is handed on
        } else {
            WriteDiagnosticLine(VANTREL_DIAGNOSTIC_SOURCE, "CreateProcessA", executable, GetLastError());
            ShowVantrelMessage(VANTREL_START_FAILURE_TEXT, commandLine);
        }
    }
    FreeBytes(executable);
    FreeBytes(commandLine);
    FreeBytes(folderText);
    return 0;
}
