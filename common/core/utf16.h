// UTF-16 units as the platform's wide texts hold them: a character is one unit, or a high and a low
// surrogate together. A surrogate without its partner is no character.
#pragma once
#include <stddef.h>

// Units before the NUL.
inline size_t WideLength(const char16_t* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

inline bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

inline bool IsSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// Units of the character at at: 2 for a surrogate pair, else 1. at[1] is read only after a high
// surrogate, which a NUL-terminated text never ends with.
inline size_t CharacterUnits(const char16_t* at)
{
    return IsHighSurrogate(at[0]) && IsLowSurrogate(at[1]) ? 2 : 1;
}
