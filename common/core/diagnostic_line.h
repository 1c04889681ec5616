// The one shape of the diagnostic line that every failure of both deliverables leaves for a support
// person (DebugView reads it): the deliverable, the step that failed, what it worked on, and the
// system's error code, so that one of several causes behind the same message box can be told apart.
#pragma once
#include <stddef.h>

// Room for a step, a path of the longest kind the deliverables handle in 8-bit text, and the code.
const size_t kDiagnosticLineCapacity = 1024;

// Writes "<source>: <step> <subject>: error <code>" into line, NUL-terminated; a null or empty
// subject leaves out the blank and the subject. When the whole does not fit, the subject is cut and
// ends in "...", so that the source, the step and the code always stand. False, with an empty line,
// only when not even those fit.
bool FormatDiagnosticLine(char* line, size_t capacity, const char* source, const char* step,
                          const char* subject, unsigned long error);
