// Vantrel's entry: one action per run, picked from the command-line text.
#include "ansi_lead_bytes.h"
#include "command_line_rules.h"
#include "heap_bytes.h"
#include "vantrel.h"
#include "vantrel_action.h"
#include "vantrel_texts.h"
#include "write_diagnostic_line.h"

#include <windows.h>

// WinMain's own text is not used: mingw's start-up derives it by another rule than Vantrel's.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // 1 after registration or removal whatever their outcome: the box tells the user, and a setup
    // program reads the entry itself rather than the exit code, so the code only says "maintenance ran".
    const int kMaintenanceExitCode = 1;

    LeadByteTable leads;
    LoadAnsiLeadBytes(&leads);
    const char* text = CommandLineText(GetCommandLineA(), &leads);
    switch (PickVantrelAction(text)) {
    case VantrelAction::Register:
        RegisterClient();
        return kMaintenanceExitCode;
    case VantrelAction::Unregister:
        UnregisterClient();
        return kMaintenanceExitCode;
    case VantrelAction::HandLink:
        break;
    }
    // The action is read from the ANSI text, the link from the wide line, which has no look-alikes
    // in it. Without memory for the link nothing is started and nothing is said.
    char* link = ReadWideLinkText();
    if (link == nullptr) {
        WriteDiagnosticLine(VANTREL_DIAGNOSTIC_SOURCE, "ReadWideLinkText", nullptr, ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const int exitCode = HandLinkToClient(link);
    FreeBytes(link);
    return exitCode;
}
