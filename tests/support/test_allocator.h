// Test allocator behind AllocBytes/FreeBytes: counts live blocks and fails on request.
#pragma once
#include <stddef.h>

// The n-th allocation from now (1 = the next one) and every later one fail; 0 switches failing off.
void FailAllocationsFrom(size_t n);
// Blocks handed out and not yet freed.
size_t LiveAllocations();
