// The blocks that ostrimo hands a caller to free with MAPIFreeBuffer. A dispatcher that does not
// forward MAPIFreeBuffer frees them itself, so they are laid out as its own allocator lays out
// a block: one pointer-sized null word in front, all from the process heap.
#pragma once
#include <stddef.h>

// Null when the memory cannot be had; otherwise remembered until MAPIFreeBuffer takes it back.
void* HandOutMapiBlock(size_t bytes);
