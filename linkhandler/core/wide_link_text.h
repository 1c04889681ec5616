// The link as Vantrel hands it on, taken from the wide command line: the ANSI view that the platform
// makes of that line replaces characters that the code page lacks by look-alikes ("＆" by "&") or by
// "?", either of which changes what the link says. The code page is the portable CodePage, so that
// this stays free of the platform and can be tested with any table.
#pragma once
#include "code_page.h"

// A block from AllocBytes, NUL-terminated, that the caller frees: ASCII as itself, each other
// character that page spells exactly (SpellExactly) as those bytes, and every other one as "%XX" per
// byte of its UTF-8 form, uppercase hex (RFC 6068's form for a mailto link). An unpaired surrogate
// has no UTF-8 form and is written as U+FFFD's, "%EF%BF%BD". Null when no memory can be had.
char* AnsiLinkText(const char16_t* text, const CodePage* page);
