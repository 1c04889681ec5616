#include "block_table.h"

#include <string.h>

namespace {

void RemoveAt(BlockTable* table, uint32_t index)
{
    memmove(&table->blocks[index], &table->blocks[index + 1],
            (table->count - index - 1) * sizeof table->blocks[0]);
    --table->count;
}

} // namespace

void RememberBlock(BlockTable* table, uintptr_t block)
{
    (void)ForgetBlock(table, block);
    if (table->count == kMaxLiveBlocks)
        RemoveAt(table, 0);
    table->blocks[table->count++] = block;
}

bool ForgetBlock(BlockTable* table, uintptr_t block)
{
    // The newest first: a caller usually frees the answer it has just been given.
    for (uint32_t i = table->count; i-- > 0;) {
        if (table->blocks[i] == block) {
            RemoveAt(table, i);
            return true;
        }
    }
    return false;
}
