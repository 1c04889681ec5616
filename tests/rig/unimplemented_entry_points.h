// The six exports of ostrimo.dll that only say they are not implemented, with their signatures and
// results, for the tests that call them through a pointer.
#pragma once
#include <stdint.h>

// kinds: a parameter's kind per letter, in order:
//   v  a plain value (a session, flags, a count, a reserved word)
//   u  the parent window, ulUIParam, that the box is not shown on
//   p  a pointer
struct UnimplementedEntryPoint {
    const char* name;
    const char* kinds;
    const char* text; // of its box
    uint32_t result;  // MAPI_E_NOT_SUPPORTED (26) where the function's reference lists it, else MAPI_E_FAILURE (2)
};

inline constexpr UnimplementedEntryPoint kUnimplementedEntryPoints[] = {
    {"MAPIAddress", "vupvpvpvvpp", "Sorry! MAPIAddress Function not Impliment yet.", 26},
    {"MAPIDeleteMail", "vupvv", "Sorry! MAPIDeleteMail Function not Impliment yet.", 2},
    {"MAPIDetails", "vupvv", "Sorry! MAPIDetails Function not Impliment yet.", 26},
    {"MAPIFindNext", "vuppvvp", "Sorry! MAPIFindNext Function not Impliment yet.", 2},
    {"MAPIReadMail", "vupvvp", "Sorry! MAPIReadMail Function not Impliment yet.", 2},
    {"MAPISaveMail", "vupvvp", "Sorry! MAPISaveMail Function not Impliment yet.", 26},
};
