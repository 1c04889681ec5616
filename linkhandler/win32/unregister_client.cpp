#include "vantrel.h"

#include "vantrel_texts.h"
#include "write_diagnostic_line.h"

#include <windows.h>

namespace {

// Deepest first, so that each key has no subkeys when its turn comes.
const char* const kDeletionOrder[] = {
    CLIENT_KEY_NAME "\\Protocols\\mailto\\shell\\open\\command",
    CLIENT_KEY_NAME "\\Protocols\\mailto\\shell\\open",
    CLIENT_KEY_NAME "\\Protocols\\mailto\\shell",
    CLIENT_KEY_NAME "\\Protocols\\mailto\\DefaultIcon",
    CLIENT_KEY_NAME "\\Protocols\\mailto",
    CLIENT_KEY_NAME "\\Protocols",
    CLIENT_KEY_NAME "\\shell\\open\\command",
    CLIENT_KEY_NAME "\\shell\\open",
    CLIENT_KEY_NAME "\\shell",
    CLIENT_KEY_NAME,
};

} // namespace

void UnregisterClient()
{
    HKEY mailClients = nullptr;
    LSTATUS status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, MAIL_CLIENTS_KEY, 0, KEY_READ | KEY_SET_VALUE, &mailClients);
    bool ok = status == ERROR_SUCCESS;
    if (!ok) {
        mailClients = nullptr;
        WriteDiagnosticLine(VANTREL_DIAGNOSTIC_SOURCE, "RegOpenKeyExA", MAIL_CLIENTS_KEY, status);
    }
    // Stops at the first key that cannot go, and undoes nothing.
    for (const char* path : kDeletionOrder) {
        if (!ok)
            break;
        status = RegDeleteKeyA(mailClients, path);
        ok = status == ERROR_SUCCESS;
        if (!ok)
            WriteDiagnosticLineBelow(VANTREL_DIAGNOSTIC_SOURCE, "RegDeleteKeyA", MAIL_CLIENTS_KEY, path, status);
    }
    // The platform's choice of default client goes with the entry, whichever client it names.
    if (ok)
        (void)RegDeleteValueA(mailClients, nullptr);
    if (mailClients != nullptr)
        RegCloseKey(mailClients);
    ShowVantrelMessage(ok ? VANTREL_UNREGISTER_SUCCESS_TEXT : VANTREL_UNREGISTER_FAILURE_TEXT,
                       VANTREL_MAINTENANCE_CAPTION);
}
