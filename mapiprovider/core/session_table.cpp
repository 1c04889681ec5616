#include "session_table.h"

namespace {

// Enough bits for slot + 1 up to kMaxSessions.
const uintptr_t kSlotBits = 13;
static_assert(kMaxSessions < (uintptr_t{1} << kSlotBits), "a slot number fits in its bits");
const uintptr_t kSlotMask = (uintptr_t{1} << kSlotBits) - 1;

} // namespace

bool OpenSession(SessionTable* table, uintptr_t* handle)
{
    for (uint32_t tried = 0; tried < kMaxSessions; ++tried) {
        const uint32_t slot = (table->nextSlot + tried) % kMaxSessions;
        if (table->live[slot] != 0)
            continue;
        table->serial = (table->serial + 1) & (UINTPTR_MAX >> kSlotBits);
        const uintptr_t session = table->serial << kSlotBits | (slot + 1);
        table->live[slot] = session;
        table->nextSlot = (slot + 1) % kMaxSessions;
        *handle = session;
        return true;
    }
    return false;
}

bool CloseSession(SessionTable* table, uintptr_t handle)
{
    const uintptr_t slotPlusOne = handle & kSlotMask;
    if (slotPlusOne == 0 || slotPlusOne > kMaxSessions || table->live[slotPlusOne - 1] != handle)
        return false;
    table->live[slotPlusOne - 1] = 0;
    return true;
}
