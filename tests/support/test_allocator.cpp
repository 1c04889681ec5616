/*
 * Puts malloc and free behind a live-block count and a failure countdown, both kept in file-wide
 * state that carries over between tests.
 */
#include "heap_bytes.h"
#include "test_allocator.h"

#include <stdlib.h>

namespace {
size_t g_failFrom = 0; // 0: never fail
size_t g_countdown = 0;
size_t g_live = 0;
}

void FailAllocationsFrom(size_t n)
{
    g_failFrom = n;
    g_countdown = n;
}

size_t LiveAllocations()
{
    return g_live;
}

void* AllocBytes(size_t count)
{
    if (g_failFrom != 0) {
        // The countdown rests at 1, so failure persists: after n = 3, two calls pass, then each
        // later one fails.
        if (g_countdown <= 1)
            return nullptr;
        --g_countdown;
    }
    // malloc(0) may return null, which would look like a failure.
    void* block = malloc(count == 0 ? 1 : count);
    if (block != nullptr)
        ++g_live;
    return block;
}

void FreeBytes(void* block)
{
    // Null was never counted, so it must not lower the count.
    if (block == nullptr)
        return;
    --g_live;
    free(block);
}
