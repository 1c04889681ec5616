// Finding Corvenu through the setup record that its own setup writes.
#pragma once

enum class LocateOutcome {
    Found,
    SetupKeyMissing,      // the setup key cannot be opened for reading
    FolderSizeUnreadable, // the size query of InstallFolder failed (no such value, say)
    FolderUnreadable,     // the data query failed, or no memory could be had for it
};

// On Found, *folderText is a NUL-terminated block from AllocBytes that the caller frees, and
// *byteCount the number of bytes the registry stored (a REG_SZ with its NUL counts it). On every
// other outcome *folderText is null and *byteCount 0. No registry handle outlives the call.
LocateOutcome LocateMailClient(char** folderText, unsigned long* byteCount);
