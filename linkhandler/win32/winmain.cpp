// Vantrel's entry: one action per run, picked from the command-line text.
#include "ansi_lead_bytes.h"
#include "command_line_text.h"
#include "vantrel.h"
#include "vantrel_action.h"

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
    return HandLinkToClient(text);
}
