// The command line that starts Corvenu for a send: the install folder and "\corvenu.exe" unquoted,
// then " /file:" with the quoted hand-off path or " /send:", then one " /attach:" with a quoted path
// per staged copy. Nothing inside the quotes is escaped. Sized from the pieces' lengths before any
// of it is written.
#pragma once
#include "corvenu.h"
#include "lead_bytes.h"

#include <stddef.h>
#include <stdint.h>

#define OSTRIMO_FILE_OPTION "/file:"
#define OSTRIMO_ATTACH_OPTION "/attach:"
#define OSTRIMO_SEND_OPTION "/send:"

// Derived from the texts by the compiler, so a text can never disagree with its length.
constexpr size_t kFileOptionLength = sizeof(OSTRIMO_FILE_OPTION) - 1;
constexpr size_t kAttachOptionLength = sizeof(OSTRIMO_ATTACH_OPTION) - 1;
constexpr size_t kSendOptionLength = sizeof(OSTRIMO_SEND_OPTION) - 1;
constexpr size_t kExecutableSuffixLength = sizeof(CORVENU_EXECUTABLE_SUFFIX) - 1;

// CreateProcess takes a command line of at most 32767 UTF-16 units, its terminating NUL included;
// a longer one fails, and Corvenu would be reported missing.
constexpr size_t kCommandLineLimit = 32767;

enum class SendLineOutcome {
    Built,
    TooLong, // the line and its NUL, widened, would exceed kCommandLineLimit units
    NoMemory,
};

// Whether a line for fileCount attachments could fit at all: with each staged path as short as a
// copy's path can be (stagingFolder, "\" and one character), so that a send that can never fit is
// refused before anything is copied. False only where BuildSendCommandLine would surely say TooLong.
bool SendCommandLineCanFit(const char* installFolder, const char* handOffPath, const char* stagingFolder,
                           uint32_t fileCount, const LeadByteTable* leadBytes = nullptr);

// *commandLine in a block from AllocBytes on Built, else null. handOffPath may be null; stagedPaths holds
// stagedCount paths. leadBytes, the code page's, tells the line's characters; without it every byte
// is one.
SendLineOutcome BuildSendCommandLine(const char* installFolder, const char* handOffPath, char* const* stagedPaths,
                                     uint32_t stagedCount, char** commandLine, const LeadByteTable* leadBytes = nullptr);
