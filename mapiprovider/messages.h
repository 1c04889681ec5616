// The texts ostrimo shows to the user. They are the only feedback a user gets, so they stay fixed
// and short; the lookup texts are shared in wording with Vantrel's.
#pragma once
#include "lead_bytes.h"
#include "locate_mail_client.h"
#include "simple_mapi.h"

#include <stddef.h>
#include <stdint.h>

#define OSTRIMO_START_FAILURE_TEXT "Corvenu Execute False"
#define OSTRIMO_TEMP_PATH_TEXT "ostrimo TempPath Get False"
#define OSTRIMO_HAND_OFF_CREATE_TEXT "ostrimo HandOffFile Create False"
#define OSTRIMO_HAND_OFF_WRITE_TEXT "ostrimo HandOffFile Write False"
#define OSTRIMO_ATTACHMENT_NOT_FOUND_TEXT "ostrimo Attachment Not Found: "
#define OSTRIMO_ATTACHMENT_COPY_TEXT "ostrimo Attachment Copy False: "

// The text for a failed lookup; null for Found.
const char* LocateFailureText(LocateOutcome outcome);

// The staging failure (MAPI_E_ATTACHMENT_NOT_FOUND or MAPI_E_ATTACHMENT_WRITE_FAILURE) followed by
// the attachment's name: its source path, else its file name, else nothing. A name too long for the
// buffer is cut at a character boundary, so the box never shows half a double-byte character.
void FormatAttachmentMessage(uint32_t code, const MapiFileDesc* file, const LeadByteTable* leadBytes,
                             char* buffer, size_t capacity);
