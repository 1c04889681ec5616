// Proves at compile time that the records of simple_mapi.h lie in memory as the toolchain's
// <mapi.h> lays out the standard's, so that a caller's MapiMessage is read field for field.
// It emits no code.
#include <windows.h>

#include <stddef.h>

// The toolchain's records under other names, so that both declarations can meet here.
#define MapiFileDesc ToolchainMapiFileDesc
#define lpMapiFileDesc ToolchainLpMapiFileDesc
#define MapiRecipDesc ToolchainMapiRecipDesc
#define lpMapiRecipDesc ToolchainLpMapiRecipDesc
#define MapiMessage ToolchainMapiMessage
#define lpMapiMessage ToolchainLpMapiMessage
#include <mapi.h>
#undef MapiFileDesc
#undef lpMapiFileDesc
#undef MapiRecipDesc
#undef lpMapiRecipDesc
#undef MapiMessage
#undef lpMapiMessage

// Read before simple_mapi.h spells it again: the two must agree in value.
constexpr unsigned long kToolchainTooManyFiles = MAPI_E_TOO_MANY_FILES;
#undef MAPI_E_TOO_MANY_FILES

#include "simple_mapi.h"

#define SAME_FIELD(record, field)                                                                   \
    static_assert(offsetof(record, field) == offsetof(Toolchain##record, field) &&                  \
                      sizeof(static_cast<record*>(nullptr)->field) ==                               \
                          sizeof(static_cast<Toolchain##record*>(nullptr)->field),                  \
                  #record "." #field " differs from <mapi.h>")

static_assert(sizeof(MapiFileDesc) == sizeof(ToolchainMapiFileDesc), "MapiFileDesc size");
SAME_FIELD(MapiFileDesc, ulReserved);
SAME_FIELD(MapiFileDesc, flFlags);
SAME_FIELD(MapiFileDesc, nPosition);
SAME_FIELD(MapiFileDesc, lpszPathName);
SAME_FIELD(MapiFileDesc, lpszFileName);
SAME_FIELD(MapiFileDesc, lpFileType);

static_assert(sizeof(MapiRecipDesc) == sizeof(ToolchainMapiRecipDesc), "MapiRecipDesc size");
SAME_FIELD(MapiRecipDesc, ulReserved);
SAME_FIELD(MapiRecipDesc, ulRecipClass);
SAME_FIELD(MapiRecipDesc, lpszName);
SAME_FIELD(MapiRecipDesc, lpszAddress);
SAME_FIELD(MapiRecipDesc, ulEIDSize);
SAME_FIELD(MapiRecipDesc, lpEntryID);

static_assert(sizeof(MapiMessage) == sizeof(ToolchainMapiMessage), "MapiMessage size");
SAME_FIELD(MapiMessage, ulReserved);
SAME_FIELD(MapiMessage, lpszSubject);
SAME_FIELD(MapiMessage, lpszNoteText);
SAME_FIELD(MapiMessage, lpszMessageType);
SAME_FIELD(MapiMessage, lpszDateReceived);
SAME_FIELD(MapiMessage, lpszConversationID);
SAME_FIELD(MapiMessage, flFlags);
SAME_FIELD(MapiMessage, lpOriginator);
SAME_FIELD(MapiMessage, nRecipCount);
SAME_FIELD(MapiMessage, lpRecips);
SAME_FIELD(MapiMessage, nFileCount);
SAME_FIELD(MapiMessage, lpFiles);

static_assert(MAPI_TO == 1 && MAPI_CC == 2 && MAPI_BCC == 3 && MAPI_E_ATTACHMENT_WRITE_FAILURE == 13, "codes");
static_assert(MAPI_E_TOO_MANY_FILES == kToolchainTooManyFiles && MAPI_E_TOO_MANY_FILES == 9, "MAPI_E_TOO_MANY_FILES");
