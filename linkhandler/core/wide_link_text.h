// The link as Vantrel hands it on, taken from the wide command line: the ANSI view that the platform
// makes of that line replaces characters that the code page lacks by look-alikes ("＆" by "&") or by
// "?", either of which changes what the link says. The code page itself is asked through a callback,
// so that this stays free of the platform and can be tested with any table.
#pragma once
#include <stddef.h>

// Room for the ANSI bytes of one character: two in every double-byte page, four for UTF-8.
#define ANSI_SPELLING_CAPACITY 4

// The bytes by which the ANSI code page spells the character in units (one UTF-16 unit, or a
// surrogate pair) exactly, so that they read back as that character: their count, up to
// ANSI_SPELLING_CAPACITY; 0 when the page has no exact spelling.
typedef size_t (*AnsiSpelling)(const char16_t* units, size_t unitCount, char* bytes, void* context);

// What follows the program's name on the wide line, by CommandLineText's rule read on UTF-16 units
// (the wide line has no lead bytes to step over). Never null; "" for a null line.
const char16_t* WideCommandLineText(const char16_t* commandLine);

// A block from AllocBytes, NUL-terminated, that the caller frees: each character of text that spell
// gives exact bytes for, as those bytes, and each other character as "%XX" per byte of its UTF-8
// form, uppercase hex (RFC 6068's form for a mailto link). An unpaired surrogate has no UTF-8 form
// and is written as U+FFFD's, "%EF%BF%BD". Null when no memory can be had.
char* AnsiLinkText(const char16_t* text, AnsiSpelling spell, void* context);
