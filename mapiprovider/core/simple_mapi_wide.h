// The Unicode forms of the Simple MAPI records, which the toolchain's <mapi.h> lacks: the records of
// simple_mapi.h with UTF-16 texts in place of the 8-bit ones. char16_t, not wchar_t, because the core
// is also built natively, where wchar_t is 32 bits. mapi_layout_check.cpp checks the layout.
#pragma once
#include "simple_mapi.h"

#include <stdint.h>

typedef struct {
    uint32_t ulReserved;
    uint32_t flFlags;
    uint32_t nPosition;
    char16_t* lpszPathName;
    char16_t* lpszFileName;
    void* lpFileType;
} MapiFileDescW;

typedef struct {
    uint32_t ulReserved;
    uint32_t ulRecipClass;
    char16_t* lpszName;
    char16_t* lpszAddress;
    uint32_t ulEIDSize;
    void* lpEntryID;
} MapiRecipDescW;

typedef struct {
    uint32_t ulReserved;
    char16_t* lpszSubject;
    char16_t* lpszNoteText;
    char16_t* lpszMessageType;
    char16_t* lpszDateReceived;
    char16_t* lpszConversationID;
    uint32_t flFlags;
    MapiRecipDescW* lpOriginator;
    uint32_t nRecipCount;
    MapiRecipDescW* lpRecips;
    uint32_t nFileCount;
    MapiFileDescW* lpFiles;
} MapiMessageW;

// MapiMessage.ulReserved of a caller whose texts are UTF-8 (the platform's CP_UTF8).
constexpr uint32_t kUtf8CodePage = 65001;
