// MAPISendDocuments, the old call of programs that send files alone: the lists become the
// attachments of a message with no recipients, subject or body, and that message takes the one road
// of every send, so its staging, command line, messages, results and waits are MAPISendMail's.
#include "ansi_lead_bytes.h"
#include "document_lists.h"
#include "ostrimo_diagnostic.h"
#include "ostrimo_exports.h"
#include "send_mail.h"
#include "simple_mapi.h"

#include <windows.h>

#include <stdint.h>

// ulUIParam owns nothing: no box of a send has an owner.
extern "C" uint32_t __stdcall MAPISendDocuments(uintptr_t /*ulUIParam*/, char* lpszDelimChar, char* lpszFilePaths,
                                                char* lpszFileNames, uint32_t /*ulReserved*/)
{
    LeadByteTable leadBytes;
    LoadAnsiLeadBytes(&leadBytes);
    DocumentList list;
    const DocumentsOutcome outcome = SplitDocumentLists(lpszDelimChar, lpszFilePaths, lpszFileNames, &leadBytes, &list);
    if (outcome == DocumentsOutcome::NoDelimiter) {
        TraceOstrimo("MAPISendDocuments lpszDelimChar", nullptr, ERROR_INVALID_PARAMETER);
        return MAPI_E_FAILURE;
    }
    if (outcome == DocumentsOutcome::NoMemory) {
        TraceOstrimo("SplitDocumentLists", nullptr, ERROR_NOT_ENOUGH_MEMORY);
        return MAPI_E_INSUFFICIENT_MEMORY;
    }
    MapiMessage message = {};
    message.nFileCount = list.count;
    message.lpFiles = list.files;
    const uint32_t result = SendToCorvenu(&message, nullptr);
    FreeDocumentList(&list);
    return result;
}
