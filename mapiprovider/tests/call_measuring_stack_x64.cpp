// x64: the callee never touches the caller's stack arguments, so a typed call with every parameter a
// Simple MAPI function may have is enough; extra arguments are ignored by the callee.
#include "call_measuring_stack.h"

extern "C" uint32_t CallMeasuringStack(const void* function, const uintptr_t* arguments, uint32_t count,
                                       uint32_t* bytesRemoved)
{
    const uint32_t kMost = 11; // MAPIAddress
    uintptr_t a[kMost] = {};
    for (uint32_t i = 0; i < count && i < kMost; ++i)
        a[i] = arguments[i];
    typedef uint32_t (*Function)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                 uintptr_t, uintptr_t, uintptr_t, uintptr_t);
    const Function call = reinterpret_cast<Function>(const_cast<void*>(function));
    *bytesRemoved = 0;
    return call(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10]);
}
