// The module-wide texts of ostrimo and the lengths that size the send command line. The lengths are
// derived from the texts by the compiler, so a text can never disagree with its length.
#pragma once
#include "corvenu.h"

#include <stddef.h>

#define OSTRIMO_FILE_OPTION "/file:"
#define OSTRIMO_ATTACH_OPTION "/attach:"
#define OSTRIMO_SEND_OPTION "/send:"
#define OSTRIMO_STAGING_FOLDER_NAME "ostrimotemp"

constexpr size_t kFileOptionLength = sizeof(OSTRIMO_FILE_OPTION) - 1;
constexpr size_t kAttachOptionLength = sizeof(OSTRIMO_ATTACH_OPTION) - 1;
constexpr size_t kSendOptionLength = sizeof(OSTRIMO_SEND_OPTION) - 1;
constexpr size_t kExecutableSuffixLength = sizeof(CORVENU_EXECUTABLE_SUFFIX) - 1;

// Every message of the library bears it: a text of no characters, never a null caption, which
// would make the platform show its own default title.
#define OSTRIMO_CAPTION ""
// The one exception: the message of a failed start of Corvenu.
#define OSTRIMO_START_FAILURE_CAPTION "ostrimo"

// Paths are held in buffers of the platform's MAX_PATH.
constexpr size_t kPathCapacity = 260;
