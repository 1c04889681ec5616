#include "session_table.h"

namespace {

bool Usable(const SessionSlot* slot, uintptr_t serialLimit)
{
    return slot->handle == 0 && slot->serial < serialLimit;
}

// The slot of the oldest live session, or capacity when none is live.
uint32_t OldestLive(const SessionTable* table)
{
    uint32_t oldest = table->capacity;
    for (uint32_t slot = 0; slot < table->capacity; ++slot) {
        if (table->slots[slot].handle != 0 &&
            (oldest == table->capacity || table->slots[slot].opened < table->slots[oldest].opened))
            oldest = slot;
    }
    return oldest;
}

} // namespace

bool OpenSession(SessionTable* table, uintptr_t* handle)
{
    uint32_t found = table->capacity;
    for (uint32_t tried = 0; tried < table->capacity && found == table->capacity; ++tried) {
        const uint32_t slot = (table->nextSlot + tried) % table->capacity;
        if (Usable(&table->slots[slot], table->serialLimit))
            found = slot;
    }
    // Full: the oldest session goes. Its slot may have used up its serials; then it retires and the
    // next oldest goes, until a slot can take a new serial or none is live.
    while (found == table->capacity) {
        const uint32_t oldest = OldestLive(table);
        if (oldest == table->capacity)
            return false;
        table->slots[oldest].handle = 0;
        if (Usable(&table->slots[oldest], table->serialLimit))
            found = oldest;
    }
    SessionSlot* slot = &table->slots[found];
    ++slot->serial;
    slot->handle = slot->serial << table->slotBits | (uintptr_t{found} + 1);
    slot->opened = table->logons++;
    table->nextSlot = (found + 1) % table->capacity;
    *handle = slot->handle;
    return true;
}

bool CloseSession(SessionTable* table, uintptr_t handle)
{
    const uintptr_t slotPlusOne = handle & ((uintptr_t{1} << table->slotBits) - 1);
    if (slotPlusOne == 0 || slotPlusOne > table->capacity || table->slots[slotPlusOne - 1].handle != handle)
        return false;
    table->slots[slotPlusOne - 1].handle = 0;
    return true;
}
