// The Simple MAPI records and codes as the published standard lays them out (32-bit ULONG fields,
// 8-bit strings), declared here so that the portable core builds without the platform's headers.
// mapi_layout_check.cpp proves on the target that sizes and offsets match the toolchain's <mapi.h>.
#pragma once
#include <stdint.h>

typedef struct {
    uint32_t ulReserved;
    uint32_t flFlags;
    uint32_t nPosition;
    char* lpszPathName;
    char* lpszFileName;
    void* lpFileType;
} MapiFileDesc;

typedef struct {
    uint32_t ulReserved;
    uint32_t ulRecipClass;
    char* lpszName;
    char* lpszAddress;
    uint32_t ulEIDSize;
    void* lpEntryID;
} MapiRecipDesc;

typedef struct {
    uint32_t ulReserved;
    char* lpszSubject;
    char* lpszNoteText;
    char* lpszMessageType;
    char* lpszDateReceived;
    char* lpszConversationID;
    uint32_t flFlags;
    MapiRecipDesc* lpOriginator;
    uint32_t nRecipCount;
    MapiRecipDesc* lpRecips;
    uint32_t nFileCount;
    MapiFileDesc* lpFiles;
} MapiMessage;

// Spelled exactly as <mapi.h> spells them, so that both can meet in one translation unit.
#define MAPI_ORIG 0
#define MAPI_TO 1
#define MAPI_CC 2
#define MAPI_BCC 3

#ifndef SUCCESS_SUCCESS
#define SUCCESS_SUCCESS 0
#endif
#define MAPI_E_FAILURE 2
#define MAPI_E_LOGON_FAILURE 3
#define MAPI_E_DISK_FULL 4
#define MAPI_E_INSUFFICIENT_MEMORY 5
#define MAPI_E_TOO_MANY_SESSIONS 8
#define MAPI_E_TOO_MANY_FILES 9
#define MAPI_E_ATTACHMENT_NOT_FOUND 11
#define MAPI_E_ATTACHMENT_WRITE_FAILURE 13
#define MAPI_E_UNKNOWN_RECIPIENT 14
#define MAPI_E_INVALID_SESSION 19
#define MAPI_E_NOT_SUPPORTED 26
