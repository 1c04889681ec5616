// The system's ANSI code page, in which Corvenu reads the hand-off file and the staged paths, as the
// core's CodePage; and the conversions of the Unicode road into it and out of it.
#pragma once
#include "lead_bytes.h"
#include "narrow_text.h"

// page->leadBytes points at leadBytes, which the caller keeps alive as long as page.
void LoadAnsiCodePage(CodePage* page, LeadByteTable* leadBytes);

// The text in the code page, in a block from AllocBytes; null without memory. A character the page
// lacks, or has only as a look-alike, becomes substitute.
char* NarrowForCorvenu(const char16_t* text, char substitute, const CodePage* page);

// ANSI text as UTF-16, in a block from AllocBytes; null without memory.
char16_t* WidenAnsi(const char* text);
