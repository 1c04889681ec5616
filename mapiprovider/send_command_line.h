// The command line that starts Corvenu for a send: the install folder and "\corvenu.exe" unquoted,
// then " /file:" with the quoted hand-off path or " /send:", then one " /attach:" with a quoted path
// per staged copy. Nothing inside the quotes is escaped. Sized from the pieces' lengths before any
// of it is written.
#pragma once
#include <stdint.h>

// In a block from AllocBytes; null when memory cannot be had or the length would overflow.
// handOffPath may be null; stagedPaths holds stagedCount paths.
char* BuildSendCommandLine(const char* installFolder, const char* handOffPath, char* const* stagedPaths,
                           uint32_t stagedCount);
