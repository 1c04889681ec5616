// UTF-8 to UTF-16, for callers that hand over UTF-8 texts. Pure and bounded by the length given, so
// that a text without its NUL is never read past its end.
#pragma once
#include <stddef.h>

// Decodes length bytes into out, which must hold length units: no sequence yields more UTF-16 units
// than it has bytes. Returns the units written (no NUL added). Each maximal subpart of an ill-formed
// sequence becomes one "?" (U+003F): a lead byte with the continuation bytes that may follow it so
// far, or a single byte that cannot begin a sequence (80-BF, C0, C1, F5-FF). Overlong forms,
// encoded surrogates (U+D800-DFFF) and values above U+10FFFF are ill-formed this way, because the
// second byte that would make them falls outside its lead byte's range. *valid (when not null)
// tells whether no "?" was put in.
size_t DecodeUtf8(const char* bytes, size_t length, char16_t* out, bool* valid);

// The whole NUL-terminated text is well-formed UTF-8.
bool IsValidUtf8(const char* text);

// The NUL-terminated text decoded into a block from AllocBytes, NUL-terminated, by DecodeUtf8's
// rule; null without memory.
char16_t* DecodeUtf8Block(const char* text);
