// The one shape of the diagnostic line that every failure of both deliverables leaves for a support
// person (DebugView reads it): the deliverable, the step that failed, what it worked on, and the
// system's error code, so that one of several causes behind the same message box can be told apart.
#pragma once
#include "lead_bytes.h"

#include <stddef.h>

// Room for a step, a path of the longest kind the deliverables handle in 8-bit text, and the code.
const size_t kDiagnosticLineCapacity = 1024;

// Writes "<source>: <step> <subject>: error <code>" into line, NUL-terminated; a null or empty
// subject leaves out the blank and the subject. A caller's subject cannot forge a line: each of its
// bytes below 0x20 and each 0x7F is written as "?", and a lead byte without its trail byte at its
// end is left out. When the whole does not fit, the subject is cut at a character's boundary and
// ends in "...", so that the source, the step and the code always stand. leadBytes, the code page's,
// tells the characters; null for none. False, with an empty line, only when not even those fit.
bool FormatDiagnosticLine(char* line, size_t capacity, const char* source, const char* step,
                          const char* subject, unsigned long error, const LeadByteTable* leadBytes);
