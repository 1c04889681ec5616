// The eleven Simple MAPI entry points ostrimo does not implement: each tells the user so and fails.
// No parameter is read (MAPILogon's window aside) and no out-parameter is written.
#include "show_message.h"

#include "module_texts.h"
#include "simple_mapi.h"

#include <windows.h>

#include <stdint.h>

namespace {

const uint32_t kNotImplemented = 0xFFFFFFFF;

uint32_t NotImplemented(const char* text)
{
    ShowMessage(text);
    return kNotImplemented;
}

} // namespace

extern "C" {

uint32_t __stdcall MAPIAddress(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszCaption*/,
                               uint32_t /*nEditFields*/, char* /*lpszLabels*/, uint32_t /*nRecips*/,
                               MapiRecipDesc* /*lpRecips*/, uint32_t /*flFlags*/, uint32_t /*ulReserved*/,
                               uint32_t* /*lpnNewRecips*/, MapiRecipDesc** /*lppNewRecips*/)
{
    return NotImplemented("Sorry! MAPIAddress Function not Impliment yet.");
}

uint32_t __stdcall MAPIDeleteMail(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszMessageID*/,
                                  uint32_t /*flFlags*/, uint32_t /*ulReserved*/)
{
    return NotImplemented("Sorry! MAPIDeleteMail Function not Impliment yet.");
}

uint32_t __stdcall MAPIDetails(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, MapiRecipDesc* /*lpRecip*/,
                               uint32_t /*flFlags*/, uint32_t /*ulReserved*/)
{
    return NotImplemented("Sorry! MAPIDetails Function not Impliment yet.");
}

uint32_t __stdcall MAPIFindNext(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszMessageType*/,
                                char* /*lpszSeedMessageID*/, uint32_t /*flFlags*/, uint32_t /*ulReserved*/,
                                char* /*lpszMessageID*/)
{
    return NotImplemented("Sorry! MAPIFindNext Function not Impliment yet.");
}

uint32_t __stdcall MAPIFreeBuffer(void* /*pv*/)
{
    return NotImplemented("Sorry! MAPIFreeBuffer Function not Impliment yet.");
}

uint32_t __stdcall MAPILogoff(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, uint32_t /*flFlags*/,
                              uint32_t /*ulReserved*/)
{
    return NotImplemented("Sorry! MAPILogoff Function not Impliment yet.");
}

// The only box with an owner: the caller's window, so that the box is modal to it.
uint32_t __stdcall MAPILogon(uintptr_t ulUIParam, char* /*lpszProfileName*/, char* /*lpszPassword*/,
                             uint32_t /*flFlags*/, uint32_t /*ulReserved*/, uintptr_t* /*lplhSession*/)
{
    (void)MessageBoxA(reinterpret_cast<HWND>(ulUIParam), "Sorry! MAPILogon Function not Impliment yet.",
                      OSTRIMO_CAPTION, MB_OK);
    return kNotImplemented;
}

uint32_t __stdcall MAPIReadMail(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszMessageID*/,
                                uint32_t /*flFlags*/, uint32_t /*ulReserved*/, MapiMessage** /*lppMessage*/)
{
    return NotImplemented("Sorry! MAPIReadMail Function not Impliment yet.");
}

uint32_t __stdcall MAPIResolveName(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, char* /*lpszName*/,
                                   uint32_t /*flFlags*/, uint32_t /*ulReserved*/, MapiRecipDesc** /*lppRecip*/)
{
    return NotImplemented("Sorry! MAPIResolveName Function not Impliment yet.");
}

uint32_t __stdcall MAPISaveMail(uintptr_t /*lhSession*/, uintptr_t /*ulUIParam*/, MapiMessage* /*lpMessage*/,
                                uint32_t /*flFlags*/, uint32_t /*ulReserved*/, char* /*lpszMessageID*/)
{
    return NotImplemented("Sorry! MAPISaveMail Function not Impliment yet.");
}

uint32_t __stdcall MAPISendDocuments(uintptr_t /*ulUIParam*/, char* /*lpszDelimChar*/, char* /*lpszFilePaths*/,
                                     char* /*lpszFileNames*/, uint32_t /*ulReserved*/)
{
    return NotImplemented("Sorry! MAPISendDocuments Function not Impliment yet.");
}

} // extern "C"
