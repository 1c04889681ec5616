// The process heap, so that a library loaded into another program brings no allocator of its own.
#include "heap_bytes.h"

#include <windows.h>

void* AllocBytes(size_t count)
{
    return HeapAlloc(GetProcessHeap(), 0, count == 0 ? 1 : count);
}

void FreeBytes(void* block)
{
    if (block != nullptr)
        HeapFree(GetProcessHeap(), 0, block);
}
