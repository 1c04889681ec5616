// UTF-16 to the ANSI code page for Corvenu, an ANSI program, one character at a time. A character
// is kept only in a form that reads back as itself and cannot pass for a separator, a quote or any
// other ASCII byte; every other character becomes the substitute. So a look-alike (a fullwidth
// quotation mark or solidus) never turns into the byte it resembles, whatever the code page offers.
#pragma once
#include "code_page.h"

#include <stddef.h>

// Bytes a converted text of unitCount units can take, NUL included; 0 when that overflows.
size_t NarrowCapacity(size_t unitCount);

// Converts unitCount units into bytes (NarrowCapacity(unitCount) of them) and NUL-terminates;
// returns the bytes before the NUL. ASCII stays itself; a lone surrogate is a character the page
// lacks.
size_t NarrowText(const char16_t* units, size_t unitCount, const CodePage* page, char substitute, char* bytes);
