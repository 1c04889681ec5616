// MAPILogon and MAPILogoff, for session-style callers that log on before they send and off after.
// A logon only proves that Corvenu can be found; the sends themselves accept any session, so a
// handle that ends early or never was can never lose a message.
#include "failure_messages.h"
#include "heap_bytes.h"
#include "locate_mail_client.h"
#include "ostrimo_diagnostic.h"
#include "ostrimo_exports.h"
#include "session_table.h"
#include "show_ostrimo_message.h"
#include "simple_mapi.h"

#include <windows.h>

#include <stdint.h>

namespace {

// Any thread may log on or off; the lock needs no set-up, so DllMain stays empty.
SRWLOCK g_sessionsLock = SRWLOCK_INIT;
SessionSlot g_sessionSlots[kMaxSessions];
constexpr uint32_t kSessionSlotBits = SlotBitsFor(kMaxSessions);
// Every serial a handle can carry: on 32 bits 524,287 logons in each slot, and then the slot retires.
SessionTable g_sessions = {g_sessionSlots, kMaxSessions, kSessionSlotBits, UINTPTR_MAX >> kSessionSlotBits, 0, 0};

} // namespace

// The profile, the password and the flags need no answer: Corvenu has one identity, so no box asks
// for either, and a new session is as good as a shared one.
extern "C" uint32_t __stdcall MAPILogon(uintptr_t /*ulUIParam*/, char* /*lpszProfileName*/, char* /*lpszPassword*/,
                                        uint32_t /*flFlags*/, uint32_t /*ulReserved*/, uintptr_t* lplhSession)
{
    if (lplhSession == nullptr) {
        TraceOstrimo("MAPILogon lplhSession", nullptr, ERROR_INVALID_PARAMETER);
        return MAPI_E_FAILURE;
    }
    char* folder = nullptr;
    unsigned long folderBytes = 0;
    const LocateOutcome outcome = LocateMailClient(&folder, &folderBytes, OSTRIMO_DIAGNOSTIC_SOURCE);
    FreeBytes(folder);
    if (outcome != LocateOutcome::Found) {
        ShowOstrimoMessage(LocateFailureText(outcome)); // the box a send would show
        return MAPI_E_LOGON_FAILURE;
    }
    uintptr_t handle = 0;
    AcquireSRWLockExclusive(&g_sessionsLock);
    const bool opened = OpenSession(&g_sessions, &handle);
    ReleaseSRWLockExclusive(&g_sessionsLock);
    if (!opened) {
        // Only when every slot has used up its serials: no handle is left that was never given out.
        TraceOstrimo("MAPILogon sessions", nullptr, ERROR_NOT_ENOUGH_QUOTA);
        return MAPI_E_TOO_MANY_SESSIONS;
    }
    *lplhSession = handle;
    return SUCCESS_SUCCESS;
}

extern "C" uint32_t __stdcall MAPILogoff(uintptr_t lhSession, uintptr_t /*ulUIParam*/, uint32_t /*flFlags*/,
                                         uint32_t /*ulReserved*/)
{
    AcquireSRWLockExclusive(&g_sessionsLock);
    const bool closed = CloseSession(&g_sessions, lhSession);
    ReleaseSRWLockExclusive(&g_sessionsLock);
    if (!closed) {
        TraceOstrimo("MAPILogoff lhSession", nullptr, ERROR_INVALID_HANDLE);
        return MAPI_E_INVALID_SESSION;
    }
    return SUCCESS_SUCCESS;
}
