// The prototypes of ostrimo.dll's thirteen exports, as a caller declares them. Every definition
// meets its prototype here, and export_table_check.cpp holds each to its line in
// ostrimo_exports.txt, from which the export list is made.
#pragma once
#include "simple_mapi.h"
#include "simple_mapi_wide.h"

#include <stdint.h>

extern "C" {

uint32_t __stdcall MAPIAddress(uintptr_t lhSession, uintptr_t ulUIParam, char* lpszCaption, uint32_t nEditFields,
                               char* lpszLabels, uint32_t nRecips, MapiRecipDesc* lpRecips, uint32_t flFlags,
                               uint32_t ulReserved, uint32_t* lpnNewRecips, MapiRecipDesc** lppNewRecips);
uint32_t __stdcall MAPIDeleteMail(uintptr_t lhSession, uintptr_t ulUIParam, char* lpszMessageID, uint32_t flFlags,
                                  uint32_t ulReserved);
uint32_t __stdcall MAPIDetails(uintptr_t lhSession, uintptr_t ulUIParam, MapiRecipDesc* lpRecip, uint32_t flFlags,
                               uint32_t ulReserved);
uint32_t __stdcall MAPIFindNext(uintptr_t lhSession, uintptr_t ulUIParam, char* lpszMessageType,
                                char* lpszSeedMessageID, uint32_t flFlags, uint32_t ulReserved, char* lpszMessageID);
uint32_t __stdcall MAPIFreeBuffer(void* pv);
uint32_t __stdcall MAPILogoff(uintptr_t lhSession, uintptr_t ulUIParam, uint32_t flFlags, uint32_t ulReserved);
uint32_t __stdcall MAPILogon(uintptr_t ulUIParam, char* lpszProfileName, char* lpszPassword, uint32_t flFlags,
                             uint32_t ulReserved, uintptr_t* lplhSession);
uint32_t __stdcall MAPIReadMail(uintptr_t lhSession, uintptr_t ulUIParam, char* lpszMessageID, uint32_t flFlags,
                                uint32_t ulReserved, MapiMessage** lppMessage);
uint32_t __stdcall MAPIResolveName(uintptr_t lhSession, uintptr_t ulUIParam, char* lpszName, uint32_t flFlags,
                                   uint32_t ulReserved, MapiRecipDesc** lppRecip);
uint32_t __stdcall MAPISaveMail(uintptr_t lhSession, uintptr_t ulUIParam, MapiMessage* lpMessage, uint32_t flFlags,
                                uint32_t ulReserved, char* lpszMessageID);
uint32_t __stdcall MAPISendDocuments(uintptr_t ulUIParam, char* lpszDelimChar, char* lpszFilePaths,
                                     char* lpszFileNames, uint32_t ulReserved);
uint32_t __stdcall MAPISendMail(uintptr_t lhSession, uintptr_t ulUIParam, MapiMessage* lpMessage, uint32_t flFlags,
                                uint32_t ulReserved);
uint32_t __stdcall MAPISendMailW(uintptr_t lhSession, uintptr_t ulUIParam, MapiMessageW* lpMessage, uint32_t flFlags,
                                 uint32_t ulReserved);

} // extern "C"
