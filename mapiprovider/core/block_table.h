// The blocks that MAPIResolveName handed out and MAPIFreeBuffer has not yet freed. A pointer is
// freed only when it is found here, so nothing is ever read in front of a foreign pointer. Portable
// and unlocked; the caller serialises access.
#pragma once
#include <stdint.h>

constexpr uint32_t kMaxLiveBlocks = 4096;

// Zero-initialised, it is empty. Entries are kept in the order they came, oldest first.
struct BlockTable {
    uintptr_t blocks[kMaxLiveBlocks];
    uint32_t count;
};

// A block at an address the table still holds replaces that entry: the dispatcher freed the old
// one itself, and the heap gave the address out again. A full table forgets its oldest entry, whose
// block a dispatcher may long have freed; a caller that still holds it can free it only there.
void RememberBlock(BlockTable* table, uintptr_t block);
// True, with the entry gone, when block is held; false for any other address.
bool ForgetBlock(BlockTable* table, uintptr_t block);
