// Calls a function through a pointer with 32-bit arguments pushed right to left and reports how many
// argument bytes the callee removed from the stack, which a C++ call through a typed pointer would
// hide. The caller's stack is restored whatever the callee did.
#pragma once
#include <stdint.h>

extern "C" uint32_t CallMeasuringStack(const void* function, const uint32_t* arguments, uint32_t count,
                                       uint32_t* bytesRemoved);
