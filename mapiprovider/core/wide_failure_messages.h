// The attachment messages of the Unicode road: the same fixed texts, followed by the attachment's
// name as the caller gave it, in UTF-16 for a Unicode message box.
#pragma once
#include "simple_mapi_wide.h"

#include <stddef.h>
#include <stdint.h>

// As FormatAttachmentMessage: the prefix of the code, then the source path, else the file name,
// else nothing; NUL-terminated in capacity units. A name too long is cut between characters, never
// inside a surrogate pair.
void FormatAttachmentMessageW(uint32_t code, const MapiFileDescW* file, char16_t* buffer, size_t capacity);
