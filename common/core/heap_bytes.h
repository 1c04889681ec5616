// Heap blocks for both deliverables. A link-time seam: the deliverables take them from the process
// heap, the tests from an allocator that can be told to fail, so that every "no memory" path runs.
#pragma once
#include <stddef.h>

// Null when the memory cannot be had; the contents are undefined.
void* AllocBytes(size_t count);
// Null is ignored.
void FreeBytes(void* block);
