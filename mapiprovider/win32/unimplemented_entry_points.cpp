// The six Simple MAPI entry points that need a mail store or an address book, which a hand-off to
// Corvenu does not have: each tells the user so and fails with a code that the standard's table
// of errors holds, MAPI_E_NOT_SUPPORTED where the function's reference lists it. No parameter is
// read and no out-parameter is written.
#include "ostrimo_diagnostic.h"
#include "ostrimo_exports.h"
#include "ostrimo_texts.h"
#include "show_ostrimo_message.h"
#include "simple_mapi.h"

#include <stdint.h>

namespace {

uint32_t NotImplemented(const char* name, const char* text, uint32_t result)
{
    TraceOstrimo(name, nullptr, ERROR_CALL_NOT_IMPLEMENTED);
    ShowOstrimoMessage(text);
    return result;
}

} // namespace

extern "C" {

uint32_t __stdcall MAPIAddress(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszCaption*/,
                               uint32_t /*nEditFields*/, char* /*lpszLabels*/, uint32_t /*nRecips*/,
                               MapiRecipDesc* /*lpRecips*/, uint32_t /*flFlags*/, uint32_t /*ulReserved*/,
                               uint32_t* /*lpnNewRecips*/, MapiRecipDesc** /*lppNewRecips*/)
{
    return NotImplemented("MAPIAddress", OSTRIMO_MAPIADDRESS_TEXT, MAPI_E_NOT_SUPPORTED);
}

uint32_t __stdcall MAPIDeleteMail(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszMessageID*/,
                                  uint32_t /*flFlags*/, uint32_t /*ulReserved*/)
{
    return NotImplemented("MAPIDeleteMail", OSTRIMO_MAPIDELETEMAIL_TEXT, MAPI_E_FAILURE);
}

uint32_t __stdcall MAPIDetails(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, MapiRecipDesc* /*lpRecip*/,
                               uint32_t /*flFlags*/, uint32_t /*ulReserved*/)
{
    return NotImplemented("MAPIDetails", OSTRIMO_MAPIDETAILS_TEXT, MAPI_E_NOT_SUPPORTED);
}

uint32_t __stdcall MAPIFindNext(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszMessageType*/,
                                char* /*lpszSeedMessageID*/, uint32_t /*flFlags*/, uint32_t /*ulReserved*/,
                                char* /*lpszMessageID*/)
{
    return NotImplemented("MAPIFindNext", OSTRIMO_MAPIFINDNEXT_TEXT, MAPI_E_FAILURE);
}

uint32_t __stdcall MAPIReadMail(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszMessageID*/,
                                uint32_t /*flFlags*/, uint32_t /*ulReserved*/, MapiMessage** /*lppMessage*/)
{
    return NotImplemented("MAPIReadMail", OSTRIMO_MAPIREADMAIL_TEXT, MAPI_E_FAILURE);
}

uint32_t __stdcall MAPISaveMail(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, MapiMessage* /*lpMessage*/,
                                uint32_t /*flFlags*/, uint32_t /*ulReserved*/, char* /*lpszMessageID*/)
{
    return NotImplemented("MAPISaveMail", OSTRIMO_MAPISAVEMAIL_TEXT, MAPI_E_NOT_SUPPORTED);
}

} // extern "C"
