// The live sessions of MAPILogon. A session holds nothing but its entry: Corvenu has one identity
// and every send locates it anew, so the table only has to tell a live handle from any other.
// Portable and unlocked; the caller serialises access. Its size is the caller's, so that the tests
// can fill it and use up its serials quickly.
#pragma once
#include <stdint.h>

constexpr uint32_t kMaxSessions = 4096;

struct SessionSlot {
    uintptr_t handle; // the live session's, 0 when none
    uintptr_t serial; // the last serial given out here, 0 before the first
    uint64_t opened;  // when the live session began, in logons: the smallest is the oldest
};

// A handle carries its slot + 1 in its low slotBits and the slot's serial above them, so it is never
// 0, and since a slot's serials only grow, a handle once ended is never given out again: a slot
// whose last serial is serialLimit is retired for good.
struct SessionTable {
    SessionSlot* slots; // capacity of them, zero-initialised
    uint32_t capacity;
    uint32_t slotBits;     // enough for capacity itself
    uintptr_t serialLimit; // at most UINTPTR_MAX >> slotBits
    uint32_t nextSlot;     // where the search for a free slot begins: the slots take turns
    uint64_t logons;
};

constexpr uint32_t SlotBitsFor(uint32_t capacity, uint32_t bits = 1)
{
    return (uint64_t{1} << bits) > capacity ? bits : SlotBitsFor(capacity, bits + 1);
}

// When every usable slot is live, the oldest session ends silently to make room: a caller that never
// logs off must still be able to log on. False, with *handle untouched, only when every slot is
// retired.
bool OpenSession(SessionTable* table, uintptr_t* handle);
// False for 0, an unknown handle or one already ended.
bool CloseSession(SessionTable* table, uintptr_t handle);
