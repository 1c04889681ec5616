// UTF-16 to the ANSI code page for Corvenu, an ANSI program, one character at a time. A character
// is kept only in a form that reads back as itself and cannot pass for a separator, a quote or any
// other ASCII byte; every other character becomes the substitute. So a look-alike (a fullwidth
// quotation mark or solidus) never turns into the byte it resembles, whatever the code page offers.
#pragma once
#include "lead_bytes.h"

#include <stddef.h>

// The code page, from the platform. encode writes one character's bytes (units: 1, or 2 for a
// surrogate pair) and returns their count, 0 when the page has none; decode reads bytes back into
// units and returns their count, 0 when they are no character.
struct CodePage {
    void* context;
    size_t (*encode)(void* context, const char16_t* units, size_t unitCount, char* bytes, size_t capacity);
    size_t (*decode)(void* context, const char* bytes, size_t byteCount, char16_t* units, size_t capacity);
    const LeadByteTable* leadBytes;
};

// Bytes a converted text of unitCount units can take, NUL included; 0 when that overflows.
size_t NarrowCapacity(size_t unitCount);

// Converts unitCount units into bytes (NarrowCapacity(unitCount) of them) and NUL-terminates;
// returns the bytes before the NUL. ASCII stays itself; a lone surrogate is a character the page
// lacks.
size_t NarrowText(const char16_t* units, size_t unitCount, const CodePage* page, char substitute, char* bytes);
