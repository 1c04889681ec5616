// The hand-off file on disk: named by the platform in the temporary directory, written one piece per
// write, closed before Corvenu starts. A file that cannot be had whole stops the send, since Corvenu
// would otherwise be handed a message other than the caller's.
#pragma once
#include "lead_bytes.h"
#include "simple_mapi.h"

#include <stdint.h>

// SUCCESS_SUCCESS with *path null when the message needs no file, or with the written file's path
// (kPathCapacity bytes from AllocBytes, the caller's). Otherwise MAPI_E_FAILURE, MAPI_E_DISK_FULL
// (a short write) or MAPI_E_INSUFFICIENT_MEMORY, with its box shown (none for memory) and no file
// left behind. leadBytes, the send's code page's, tells the characters of the header fields.
uint32_t WriteHandOffFile(const MapiMessage* message, const char* tempDir, const LeadByteTable* leadBytes, char** path);
