// The conversions of the Unicode road into the ANSI code page, in which Corvenu reads the hand-off
// file and the staged paths, and out of it.
#pragma once
#include "code_page.h"

// The text in the code page, in a block from AllocBytes; null without memory. A character the page
// lacks, or has only as a look-alike, becomes substitute.
char* NarrowForCorvenu(const char16_t* text, char substitute, const CodePage* page);

// ANSI text as UTF-16, in a block from AllocBytes; null without memory.
char16_t* WidenAnsi(const char* text);
