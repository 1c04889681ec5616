// The ANSI code page as both deliverables ask it, one character at a time, through functions that
// the platform layer supplies and the tests can fake: so the rule of what counts as an exact
// spelling lives once, in portable code.
#pragma once
#include "lead_bytes.h"

#include <stddef.h>

// encode writes one character's bytes (units: 1, or 2 for a surrogate pair) without any best-fit
// look-alike or default character and returns their count, 0 when the page has none; decode reads
// bytes back into units and returns their count, 0 when they are no character. showAs writes units
// as a reader is shown them, best-fit look-alikes and default characters and all, and returns the
// count of bytes, 0 when they do not fit: for text that is only ever read, never handed on.
struct CodePage {
    void* context;
    size_t (*encode)(void* context, const char16_t* units, size_t unitCount, char* bytes, size_t capacity);
    size_t (*decode)(void* context, const char* bytes, size_t byteCount, char16_t* units, size_t capacity);
    size_t (*showAs)(void* context, const char16_t* units, size_t unitCount, char* bytes, size_t capacity);
    const LeadByteTable* leadBytes;
};

// Room for one character's bytes in any ANSI code page: two in the double-byte ones, four in UTF-8.
constexpr size_t kCodePageCharBytes = 4;

// The bytes by which the page spells the character in units exactly: encoded, and read back as the
// very same units. Their count, at most capacity (and kCodePageCharBytes); 0 when there is none.
size_t SpellExactly(const CodePage* page, const char16_t* units, size_t unitCount, char* bytes, size_t capacity);

// A whole NUL-terminated text in the page's exact spelling, character by character, into bytes with
// its NUL. False, with bytes unspecified, when a character has no exact spelling (a best-fit
// look-alike is none) or the text and its NUL do not fit in capacity.
bool SpellTextExactly(const CodePage* page, const char16_t* text, char* bytes, size_t capacity);
