// The bytes of the hand-off file that tells Corvenu a message's originator, recipients, subject and
// body. Emitted piece by piece through a sink, so that the platform layer writes each piece with
// one call and can tell when a piece was not written whole.
#pragma once
#include "lead_bytes.h"
#include "simple_mapi.h"

#include <stddef.h>

// A piece's bytes (not NUL-terminated; count may be 0). False stops the emission.
typedef bool (*HandOffSink)(void* context, const char* bytes, size_t count);

// True when the message has an originator, recipients, a subject or a body: only the pointers and
// the count are tested, so an empty subject still asks for a file.
bool HandOffFileNeeded(const MapiMessage* message);

// Emits the file's pieces in order. The caller guarantees nRecipCount records behind lpRecips when
// the count is not 0. A record whose name is not only blanks and whose lpszAddress is an SMTP
// address ("SMTP:" in any case, or no type and an "@"; no blank, ",", ";", "<", ">", ":" or quote
// after the type) other than the name is written Name <address>, the name between quotation marks
// (with " and \ escaped) when it holds any of , ; < > : @ " \. Otherwise a non-empty name is written
// as it is, unless it holds "," and its address (without a leading "SMTP:") is not empty and holds
// no ","; a null or empty name gives way to that address; with neither, the empty text. In every
// header field (names, addresses, the subject) each CR and each LF is written as a blank, and no
// entry ends in a lead byte without its trail byte; the body stays as given. leadBytes, the code
// page's, tells the characters. False when the sink stopped.
bool EmitHandOffPieces(const MapiMessage* message, const LeadByteTable* leadBytes, HandOffSink sink, void* context);
