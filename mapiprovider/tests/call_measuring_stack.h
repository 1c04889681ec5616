// Calls a function through a pointer with pointer-sized arguments and reports how many argument bytes
// the callee removed from the stack, which a C++ call through a typed pointer would hide. On x86 the
// Simple MAPI functions must remove their own arguments (__stdcall); x64 has one calling convention,
// in which the caller owns its stack, so there is nothing to measure and *bytesRemoved is 0. The
// caller's stack is restored whatever the callee did.
#pragma once
#include <stdint.h>

extern "C" uint32_t CallMeasuringStack(const void* function, const uintptr_t* arguments, uint32_t count,
                                       uint32_t* bytesRemoved);

// What an export of that many parameters must remove on this platform.
#ifdef _WIN64
constexpr uint32_t ArgumentBytesRemoved(uint32_t)
{
    return 0;
}
#else
constexpr uint32_t ArgumentBytesRemoved(uint32_t count)
{
    return 4 * count;
}
#endif
