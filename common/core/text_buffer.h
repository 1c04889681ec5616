// Bounded appends into a caller's buffer. Every formatted text of both deliverables is assembled
// with these, so that no piece can ever be written past the buffer it was given.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Appends count bytes and keeps the buffer NUL-terminated. False, with the buffer unchanged, when
// the bytes and the NUL do not fit in capacity.
bool AppendBytes(char* buffer, size_t capacity, size_t* used, const char* bytes, size_t count);
bool AppendText(char* buffer, size_t capacity, size_t* used, const char* text);
// The number in decimal, with a minus sign when negative.
bool AppendDecimal(char* buffer, size_t capacity, size_t* used, long value);
bool AppendUnsignedDecimal(char* buffer, size_t capacity, size_t* used, unsigned long value);
// The last digitCount hexadecimal digits of value, uppercase, the most significant first. The one
// hex writer of both deliverables and their tests: a link's escapes, an address in a diagnostic
// line, bytes that may not print.
bool AppendHex(char* buffer, size_t capacity, size_t* used, uintptr_t value, size_t digitCount);
