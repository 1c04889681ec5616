// The ends of a caller's text, where a name, a list entry or a header field is taken from it. Blanks
// and control bytes around a text mean nothing to any reader, and a lead byte left without its trail
// byte at the end takes the byte that follows (a line feed, a closing quote) as its trail byte.
#pragma once
#include "lead_bytes.h"

#include <stddef.h>

// A blank or a control byte: 0x00 to 0x20, and 0x7F. None is ever a trail byte.
inline bool IsBlankOrControl(unsigned char byte)
{
    return byte <= 0x20 || byte == 0x7F;
}

// The width of the character at at as the file system reads it (FileNameCharWidth), never reaching
// end: a lead byte at end - 1 stands alone.
size_t CharWidthWithin(const LeadByteTable* leadBytes, const char* at, const char* end);

// length without a last lead byte that has no trail byte behind it.
size_t WithoutLoneLeadByte(const LeadByteTable* leadBytes, const char* text, size_t length);

// Narrows [*text, *text + *length) to leave out, at both ends, blanks, control bytes and the page's
// ideographic space, and at the end, with dropLoneLeadByte, any lead byte without its trail byte too.
void TrimBlanks(const LeadByteTable* leadBytes, const char** text, size_t* length, bool dropLoneLeadByte = true);
