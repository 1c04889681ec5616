// The bytes of the hand-off file that tells Corvenu a message's originator, recipients, subject and
// body. Emitted piece by piece through a sink, so that the platform layer writes each piece with
// one call and can tell when a piece was not written whole.
#pragma once
#include "simple_mapi.h"

#include <stddef.h>

// A piece's bytes (not NUL-terminated; count may be 0). False stops the emission.
typedef bool (*HandOffSink)(void* context, const char* bytes, size_t count);

// True when the message has an originator, recipients, a subject or a body: only the pointers and
// the count are tested, so an empty subject still asks for a file.
bool HandOffFileNeeded(const MapiMessage* message);

// Emits the file's pieces in order. The caller guarantees nRecipCount records behind lpRecips when
// the count is not 0. A null or empty lpszName gives way to lpszAddress without a leading "SMTP:"
// (any case); with neither, the empty text. So does a name holding ",", when that address is not
// empty and holds no ",". In every header field (names, addresses in their place, the subject) each
// CR and each LF is written as a blank; the body stays as given. False when the sink stopped.
bool EmitHandOffPieces(const MapiMessage* message, HandOffSink sink, void* context);
