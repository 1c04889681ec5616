// Which fixed text a failure shows, and the attachment messages that carry the attachment's name.
#pragma once
#include "lead_bytes.h"
#include "locate_outcome.h"
#include "simple_mapi.h"

#include <stddef.h>
#include <stdint.h>

// The text for a failed lookup; null for Found.
const char* LocateFailureText(LocateOutcome outcome);

// The staging failure (MAPI_E_ATTACHMENT_NOT_FOUND or MAPI_E_ATTACHMENT_WRITE_FAILURE) followed by
// the attachment's name: its source path, else its file name, else nothing. A name too long for the
// buffer is cut at a character boundary, so the box never shows half a double-byte character.
void FormatAttachmentMessage(uint32_t code, const MapiFileDesc* file, const LeadByteTable* leadBytes,
                             char* buffer, size_t capacity);
