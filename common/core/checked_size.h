// Checked size arithmetic: every size that comes from a caller's count or a text's length is
// computed with these, so an overflow is a refusal and never a short block.
#pragma once
#include <stddef.h>

// False, with *sum untouched, when a + b does not fit in size_t.
inline bool AddSizes(size_t a, size_t b, size_t* sum)
{
    size_t result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return false;
    *sum = result;
    return true;
}

// False, with *product untouched, when a * b does not fit in size_t.
inline bool MultiplySizes(size_t a, size_t b, size_t* product)
{
    size_t result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        return false;
    *product = result;
    return true;
}

// Adds more to *total in place; false, with *total untouched, on overflow.
inline bool GrowSize(size_t* total, size_t more)
{
    return AddSizes(*total, more, total);
}
