// Which fixed text a failure shows, and the attachment messages that carry the attachment's name.
#pragma once
#include "lead_bytes.h"
#include "locate_outcome.h"
#include "simple_mapi.h"
#include "simple_mapi_wide.h"

#include <stddef.h>
#include <stdint.h>

// The text for a failed lookup; null for Found.
const char* LocateFailureText(LocateOutcome outcome);

// How a message names an attachment: its source path, else its file name; null for neither, or
// for no record at all.
template <typename File>
auto AttachmentName(const File* file) -> decltype(file->lpszPathName)
{
    if (file == nullptr)
        return nullptr;
    return file->lpszPathName != nullptr ? file->lpszPathName : file->lpszFileName;
}

// The staging failure (MAPI_E_ATTACHMENT_NOT_FOUND or MAPI_E_ATTACHMENT_WRITE_FAILURE) followed by
// the attachment's name: its source path, else its file name, else nothing; NUL-terminated in
// capacity units. A name too long for the buffer is cut at a character boundary, so the box never
// shows half a double-byte character or half a surrogate pair.
void FormatAttachmentMessage(uint32_t code, const MapiFileDesc* file, const LeadByteTable* leadBytes,
                             char* buffer, size_t capacity);
// The Unicode road's, with the name as the caller gave it, for a Unicode message box.
void FormatAttachmentMessage(uint32_t code, const MapiFileDescW* file, char16_t* buffer, size_t capacity);
