// Vantrel's entry: one action per run, picked from the command-line text.
#include "command_line_text.h"
#include "lead_bytes_win32.h"
#include "vantrel.h"
#include "vantrel_action.h"

#include <windows.h>

// WinMain's own text is not used: mingw's start-up derives it by another rule than Vantrel's.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    LeadByteTable leads;
    LoadAnsiLeadBytes(&leads);
    const char* text = CommandLineText(GetCommandLineA(), &leads);
    switch (PickVantrelAction(text)) {
    case VantrelAction::Register:
        RegisterClient();
        return 1;
    case VantrelAction::Unregister:
        UnregisterClient();
        return 1;
    case VantrelAction::HandLink:
        break;
    }
    return HandLinkToClient(text);
}
