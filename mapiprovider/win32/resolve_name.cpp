// MAPIResolveName, for programs that check each recipient before they send. Corvenu resolves names
// itself when the message opens, so every non-empty name resolves here and no box is shown; the
// answer is one block that MAPIFreeBuffer, ostrimo's or the dispatcher's, frees in one call.
#include "ansi_lead_bytes.h"
#include "mapi_blocks.h"
#include "ostrimo_diagnostic.h"
#include "ostrimo_exports.h"
#include "recipient_name.h"
#include "simple_mapi.h"
#include "text_buffer.h"

#include <stddef.h>
#include <windows.h>

#include <stdint.h>
#include <string.h>

// The flags (MAPI_DIALOG, MAPI_AB_NOMODIFY, MAPI_LOGON_UI, MAPI_NEW_SESSION) ask for boxes that a
// name needing no choice never shows.
extern "C" uint32_t __stdcall MAPIResolveName(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* lpszName,
                                              uint32_t /*flFlags*/, uint32_t /*ulReserved*/, MapiRecipDesc** lppRecip)
{
    if (lpszName == nullptr || lppRecip == nullptr) {
        TraceOstrimo(lpszName == nullptr ? "MAPIResolveName lpszName" : "MAPIResolveName lppRecip", nullptr,
                     ERROR_INVALID_PARAMETER);
        return MAPI_E_FAILURE;
    }
    *lppRecip = nullptr;
    LeadByteTable leadBytes;
    LoadAnsiLeadBytes(&leadBytes);
    ParsedName parsed;
    if (!ParseRecipientName(lpszName, &leadBytes, &parsed)) {
        TraceOstrimo("MAPIResolveName empty name", nullptr, ERROR_NOT_FOUND);
        return MAPI_E_UNKNOWN_RECIPIENT;
    }
    size_t bytes = 0;
    void* block = RecipientBlockBytes(&parsed, &bytes) ? HandOutMapiBlock(bytes) : nullptr;
    if (block == nullptr) {
        // The name's length, never the name: a diagnostic line holds no recipient.
        char length[32];
        size_t used = 0;
        length[0] = '\0';
        (void)(AppendText(length, sizeof length, &used, "of length ") &&
               AppendUnsignedDecimal(length, sizeof length, &used, static_cast<unsigned long>(strlen(lpszName))));
        TraceOstrimo("MAPIResolveName HeapAlloc", length, ERROR_NOT_ENOUGH_MEMORY);
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
    *lppRecip = FillRecipientBlock(block, &parsed, &leadBytes);
    return SUCCESS_SUCCESS;
}
