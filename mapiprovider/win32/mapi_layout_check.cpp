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
#include "simple_mapi_wide.h"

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

// The Unicode records, which <mapi.h> lacks: Microsoft lays them out as the ANSI records with PWSTR
// in place of LPSTR, so every field lies where the ANSI record's does, and the offsets are written
// out for both bitnesses as well, so that a change to the ANSI records cannot carry these along.
static_assert(sizeof(char16_t) == sizeof(WCHAR) && sizeof(char16_t*) == sizeof(PWSTR), "UTF-16 text pointers");

#define SAME_AS_ANSI(record, field, x86, x64)                                                       \
    static_assert(offsetof(record##W, field) == offsetof(record, field) &&                          \
                      sizeof(static_cast<record##W*>(nullptr)->field) ==                            \
                          sizeof(static_cast<record*>(nullptr)->field) &&                           \
                      offsetof(record##W, field) == (sizeof(void*) == 8 ? (x64) : (x86)),           \
                  #record "W." #field " is not where Microsoft's layout puts it")

static_assert(sizeof(MapiFileDescW) == (sizeof(void*) == 8 ? 40 : 24), "MapiFileDescW size");
SAME_AS_ANSI(MapiFileDesc, ulReserved, 0, 0);
SAME_AS_ANSI(MapiFileDesc, flFlags, 4, 4);
SAME_AS_ANSI(MapiFileDesc, nPosition, 8, 8);
SAME_AS_ANSI(MapiFileDesc, lpszPathName, 12, 16);
SAME_AS_ANSI(MapiFileDesc, lpszFileName, 16, 24);
SAME_AS_ANSI(MapiFileDesc, lpFileType, 20, 32);

static_assert(sizeof(MapiRecipDescW) == (sizeof(void*) == 8 ? 40 : 24), "MapiRecipDescW size");
SAME_AS_ANSI(MapiRecipDesc, ulReserved, 0, 0);
SAME_AS_ANSI(MapiRecipDesc, ulRecipClass, 4, 4);
SAME_AS_ANSI(MapiRecipDesc, lpszName, 8, 8);
SAME_AS_ANSI(MapiRecipDesc, lpszAddress, 12, 16);
SAME_AS_ANSI(MapiRecipDesc, ulEIDSize, 16, 24);
SAME_AS_ANSI(MapiRecipDesc, lpEntryID, 20, 32);

static_assert(sizeof(MapiMessageW) == (sizeof(void*) == 8 ? 96 : 48), "MapiMessageW size");
SAME_AS_ANSI(MapiMessage, ulReserved, 0, 0);
SAME_AS_ANSI(MapiMessage, lpszSubject, 4, 8);
SAME_AS_ANSI(MapiMessage, lpszNoteText, 8, 16);
SAME_AS_ANSI(MapiMessage, lpszMessageType, 12, 24);
SAME_AS_ANSI(MapiMessage, lpszDateReceived, 16, 32);
SAME_AS_ANSI(MapiMessage, lpszConversationID, 20, 40);
SAME_AS_ANSI(MapiMessage, flFlags, 24, 48);
SAME_AS_ANSI(MapiMessage, lpOriginator, 28, 56);
SAME_AS_ANSI(MapiMessage, nRecipCount, 32, 64);
SAME_AS_ANSI(MapiMessage, lpRecips, 36, 72);
SAME_AS_ANSI(MapiMessage, nFileCount, 40, 80);
SAME_AS_ANSI(MapiMessage, lpFiles, 44, 88);

static_assert(kUtf8CodePage == CP_UTF8, "the code page a UTF-8 caller names");
