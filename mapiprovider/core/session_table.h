// The live sessions of MAPILogon. A session holds nothing but its entry: Corvenu has one identity
// and every send locates it anew, so the table only has to tell a live handle from any other.
// Portable and unlocked; the caller serialises access.
#pragma once
#include <stdint.h>

constexpr uint32_t kMaxSessions = 4096;

// Zero-initialised, it is empty. A handle carries its slot in its low bits and a serial above
// them, so it is never 0, differs from every other live handle, and an ended one is told apart
// from the next session in its slot.
struct SessionTable {
    uintptr_t live[kMaxSessions]; // 0: free
    uintptr_t serial;
    uint32_t nextSlot;
};

// False, with *handle untouched, when kMaxSessions are live.
bool OpenSession(SessionTable* table, uintptr_t* handle);
// False for 0, an unknown handle or one already ended.
bool CloseSession(SessionTable* table, uintptr_t handle);
