// The eleven Simple MAPI entry points ostrimo does not implement: each tells the user so and fails.
// No parameter is read (MAPILogon's window aside) and no out-parameter is written.
#include "ostrimo_exports.h"
#include "ostrimo_texts.h"
#include "show_ostrimo_message.h"
#include "simple_mapi.h"

#include <windows.h>

#include <stdint.h>

namespace {

const uint32_t kNotImplemented = 0xFFFFFFFF;

uint32_t NotImplemented(const char* text)
{
    ShowOstrimoMessage(text);
    return kNotImplemented;
}

} // namespace

extern "C" {

uint32_t __stdcall MAPIAddress(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszCaption*/,
                               uint32_t /*nEditFields*/, char* /*lpszLabels*/, uint32_t /*nRecips*/,
                               MapiRecipDesc* /*lpRecips*/, uint32_t /*flFlags*/, uint32_t /*ulReserved*/,
                               uint32_t* /*lpnNewRecips*/, MapiRecipDesc** /*lppNewRecips*/)
{
    return NotImplemented(OSTRIMO_MAPIADDRESS_TEXT);
}

uint32_t __stdcall MAPIDeleteMail(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszMessageID*/,
                                  uint32_t /*flFlags*/, uint32_t /*ulReserved*/)
{
    return NotImplemented(OSTRIMO_MAPIDELETEMAIL_TEXT);
}

uint32_t __stdcall MAPIDetails(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, MapiRecipDesc* /*lpRecip*/,
                               uint32_t /*flFlags*/, uint32_t /*ulReserved*/)
{
    return NotImplemented(OSTRIMO_MAPIDETAILS_TEXT);
}

uint32_t __stdcall MAPIFindNext(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszMessageType*/,
                                char* /*lpszSeedMessageID*/, uint32_t /*flFlags*/, uint32_t /*ulReserved*/,
                                char* /*lpszMessageID*/)
{
    return NotImplemented(OSTRIMO_MAPIFINDNEXT_TEXT);
}

uint32_t __stdcall MAPIFreeBuffer(void* /*pv*/)
{
    return NotImplemented(OSTRIMO_MAPIFREEBUFFER_TEXT);
}

uint32_t __stdcall MAPILogoff(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, uint32_t /*flFlags*/,
                              uint32_t /*ulReserved*/)
{
    return NotImplemented(OSTRIMO_MAPILOGOFF_TEXT);
}

// The only box with an owner: the caller's window, so that the box is modal to it.
uint32_t __stdcall MAPILogon(uintptr_t ulUIParam, char* /*lpszProfileName*/, char* /*lpszPassword*/,
                             uint32_t /*flFlags*/, uint32_t /*ulReserved*/, uintptr_t* /*lplhSession*/)
{
    (void)MessageBoxA(reinterpret_cast<HWND>(ulUIParam), OSTRIMO_MAPILOGON_TEXT,
                      OSTRIMO_CAPTION, MB_OK);
    return kNotImplemented;
}

uint32_t __stdcall MAPIReadMail(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszMessageID*/,
                                uint32_t /*flFlags*/, uint32_t /*ulReserved*/, MapiMessage** /*lppMessage*/)
{
    return NotImplemented(OSTRIMO_MAPIREADMAIL_TEXT);
}

uint32_t __stdcall MAPIResolveName(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszName*/,
                                   uint32_t /*flFlags*/, uint32_t /*ulReserved*/, MapiRecipDesc** /*lppRecip*/)
{
    return NotImplemented(OSTRIMO_MAPIRESOLVENAME_TEXT);
}

uint32_t __stdcall MAPISaveMail(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, MapiMessage* /*lpMessage*/,
                                uint32_t /*flFlags*/, uint32_t /*ulReserved*/, char* /*lpszMessageID*/)
{
    return NotImplemented(OSTRIMO_MAPISAVEMAIL_TEXT);
}

uint32_t __stdcall MAPISendDocuments(uintptr_t /*ulUIParam*/, char* /*lpszDelimChar*/, char* /*lpszFilePaths*/,
                                     char* /*lpszFileNames*/, uint32_t /*ulReserved*/)
{
    return NotImplemented(OSTRIMO_MAPISENDDOCUMENTS_TEXT);
}

} // extern "C"
