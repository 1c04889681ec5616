// What the lookup of Corvenu's setup record found; each deliverable turns a failure into its own
// words, so the outcome is known to the portable code of both.
#pragma once

enum class LocateOutcome {
    Found,
    SetupKeyMissing,      // the setup key cannot be opened for reading
    FolderSizeUnreadable, // the size query of InstallFolder failed (no such value, say)
    FolderUnreadable,     // the data query failed, or no memory could be had for it
};
