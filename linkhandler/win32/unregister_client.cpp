#include "vantrel.h"

#include "mail_client_entry_table.h"
#include "unique_key.h"
#include "vantrel_texts.h"
#include "write_diagnostic_line.h"

#include <windows.h>

static_assert(sizeof MAIL_CLIENTS_KEY == MAIL_CLIENT_ENTRY_BELOW_LIST, "the entry stands in the list of mail clients");

namespace {

// The list's key closes as this returns, before the box is shown.
bool RemoveClientEntry()
{
    UniqueKey mailClients;
    LSTATUS status = OpenRegistryKey(HKEY_LOCAL_MACHINE, MAIL_CLIENTS_KEY, KEY_READ | KEY_SET_VALUE, &mailClients);
    bool ok = status == ERROR_SUCCESS;
    if (!ok) {
        WriteDiagnosticLine(VANTREL_DIAGNOSTIC_SOURCE, "RegOpenKeyExA", MAIL_CLIENTS_KEY, status);
    }
    // In the table's order of removal, each key when it has no subkeys left. Stops at the first key
    // that cannot go, and undoes nothing.
    for (unsigned char index : kMailClientEntryDeletionOrder) {
        if (!ok)
            break;
        const char* path = kMailClientEntryKeys[index].path + MAIL_CLIENT_ENTRY_BELOW_LIST;
        status = RegDeleteKeyA(mailClients.get(), path);
        ok = status == ERROR_SUCCESS;
        if (!ok)
            WriteDiagnosticLineBelow(VANTREL_DIAGNOSTIC_SOURCE, "RegDeleteKeyA", MAIL_CLIENTS_KEY, path, status);
    }
    // The platform's choice of default client goes with the entry, whichever client it names.
    if (ok)
        (void)RegDeleteValueA(mailClients.get(), nullptr);
    return ok;
}

} // namespace

void UnregisterClient()
{
    ShowVantrelMessage(RemoveClientEntry() ? VANTREL_UNREGISTER_SUCCESS_TEXT : VANTREL_UNREGISTER_FAILURE_TEXT,
                       VANTREL_MAINTENANCE_CAPTION);
}
