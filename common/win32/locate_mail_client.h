// Finding Corvenu through the setup record that its own setup writes.
#pragma once
#include "locate_outcome.h"

// On Found, *folderText is a NUL-terminated block from AllocBytes that the caller frees, and
// *byteCount the number of bytes the registry stored (a REG_SZ with its NUL counts it). On every
// other outcome *folderText is null and *byteCount 0, and one diagnostic line opened by
// diagnosticSource names the step that failed. No registry handle outlives the call.
LocateOutcome LocateMailClient(char** folderText, unsigned long* byteCount, const char* diagnosticSource);
