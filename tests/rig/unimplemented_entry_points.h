// The eleven exports of ostrimo.dll that only say they are not implemented, with their signatures,
// for the tests that call them through a pointer.
#pragma once

// kinds: a parameter's kind per letter, in order:
//   v  a plain value (a session, flags, a count, a reserved word)
//   u  the parent window, ulUIParam, that the box is not shown on
//   o  the parent window that owns the box (MAPILogon's)
//   p  a pointer
struct UnimplementedEntryPoint {
    const char* name;
    const char* kinds;
    const char* text; // of its box
};

inline constexpr UnimplementedEntryPoint kUnimplementedEntryPoints[] = {
    {"MAPIAddress", "vupvpvpvvpp", "Sorry! MAPIAddress Function not Impliment yet."},
    {"MAPIDeleteMail", "vupvv", "Sorry! MAPIDeleteMail Function not Impliment yet."},
    {"MAPIDetails", "vupvv", "Sorry! MAPIDetails Function not Impliment yet."},
    {"MAPIFindNext", "vuppvvp", "Sorry! MAPIFindNext Function not Impliment yet."},
    {"MAPIFreeBuffer", "p", "Sorry! MAPIFreeBuffer Function not Impliment yet."},
    {"MAPILogoff", "vuvv", "Sorry! MAPILogoff Function not Impliment yet."},
    {"MAPILogon", "oppvvp", "Sorry! MAPILogon Function not Impliment yet."},
    {"MAPIReadMail", "vupvvp", "Sorry! MAPIReadMail Function not Impliment yet."},
    {"MAPIResolveName", "vupvvp", "Sorry! MAPIResolveName Function not Impliment yet."},
    {"MAPISaveMail", "vupvvp", "Sorry! MAPISaveMail Function not Impliment yet."},
    {"MAPISendDocuments", "upppv", "Sorry! MAPISendDocuments Function not Impliment yet."},
};
