// The blocks that MAPIResolveName handed out and MAPIFreeBuffer has not yet freed. A pointer is
// freed only when it is found here, so nothing is ever read in front of a foreign pointer. The
// table grows with the blocks held, so that every one of them can be freed, and it forgets only
// blocks that the heap says are no longer ours. Portable and unlocked; the caller serialises access.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct BlockEntry {
    uintptr_t block;
    size_t heapBytes; // the size of the heap block behind it, as it was asked for
};

// Zero-initialised, it is empty. Entries are kept in the order they came, oldest first; the array
// comes from AllocBytes.
struct BlockTable {
    BlockEntry* entries;
    size_t count;
    size_t capacity;
};

// Whether the heap still holds the entry's block as allocated, with the size it was given: false
// once a dispatcher has freed it itself, also when the heap has since given the address to another
// allocation of another size.
typedef bool (*BlockStillHeld)(void* context, const BlockEntry* entry);

// A block at an address the table still holds replaces that entry: the dispatcher freed the old one
// itself, and the heap gave the address out again. Before the table grows it drops the entries
// that are no longer held, so that a caller whose dispatcher frees every answer keeps it small.
// False, with the block not remembered, only when the memory to grow the table cannot be had.
bool RememberBlock(BlockTable* table, BlockEntry entry, BlockStillHeld stillHeld, void* context);
// True, with the entry gone, when block is in the table and the heap still holds it; false for any
// other address, and for a block the heap no longer holds (whose entry goes).
bool ForgetBlock(BlockTable* table, uintptr_t block, BlockStillHeld stillHeld, void* context);
// Frees the array; for the tests, since the library's table lives as long as the process.
void FreeBlockTable(BlockTable* table);
