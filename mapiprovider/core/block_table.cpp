#include "block_table.h"

#include "checked_size.h"
#include "heap_bytes.h"

#include <string.h>

namespace {

const size_t kFirstCapacity = 64;

void RemoveAt(BlockTable* table, size_t index)
{
    memmove(&table->entries[index], &table->entries[index + 1],
            (table->count - index - 1) * sizeof table->entries[0]);
    --table->count;
}

// The newest first: a caller usually frees the answer it has just been given.
bool Find(const BlockTable* table, uintptr_t block, size_t* index)
{
    for (size_t i = table->count; i-- > 0;) {
        if (table->entries[i].block == block) {
            *index = i;
            return true;
        }
    }
    return false;
}

void DropUnheld(BlockTable* table, BlockStillHeld stillHeld, void* context)
{
    size_t kept = 0;
    for (size_t i = 0; i < table->count; ++i) {
        if (stillHeld(context, &table->entries[i]))
            table->entries[kept++] = table->entries[i];
    }
    table->count = kept;
}

// Doubles the array, unless dropping the unheld entries left it at most half full: so the checks of
// the heap cost a constant per block handed out.
bool MakeRoom(BlockTable* table, BlockStillHeld stillHeld, void* context)
{
    if (table->count < table->capacity)
        return true;
    DropUnheld(table, stillHeld, context);
    if (table->capacity != 0 && table->count <= table->capacity / 2)
        return true;
    size_t capacity = table->capacity == 0 ? kFirstCapacity : 0;
    size_t bytes = 0;
    if ((table->capacity != 0 && !MultiplySizes(table->capacity, 2, &capacity)) ||
        !MultiplySizes(capacity, sizeof(BlockEntry), &bytes))
        return false;
    BlockEntry* grown = static_cast<BlockEntry*>(AllocBytes(bytes));
    if (grown == nullptr)
        return false;
    if (table->count != 0)
        memcpy(grown, table->entries, table->count * sizeof(BlockEntry));
    FreeBytes(table->entries);
    table->entries = grown;
    table->capacity = capacity;
    return true;
}

} // namespace

bool RememberBlock(BlockTable* table, BlockEntry entry, BlockStillHeld stillHeld, void* context)
{
    size_t index = 0;
    if (Find(table, entry.block, &index))
        RemoveAt(table, index);
    if (!MakeRoom(table, stillHeld, context))
        return false;
    table->entries[table->count++] = entry;
    return true;
}

bool ForgetBlock(BlockTable* table, uintptr_t block, BlockStillHeld stillHeld, void* context)
{
    size_t index = 0;
    if (!Find(table, block, &index))
        return false;
    const bool held = stillHeld(context, &table->entries[index]);
    RemoveAt(table, index);
    return held;
}

void FreeBlockTable(BlockTable* table)
{
    FreeBytes(table->entries);
    *table = BlockTable{nullptr, 0, 0};
}
