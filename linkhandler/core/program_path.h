// ProgramPath: the first word of the command line as the runtime makes argument 0 of it. Kept as a
// span of the line itself, so that a word of any length needs no buffer until it is formatted.
#pragma once
#include "lead_bytes.h"

#include <stddef.h>

struct TextSpan {
    const char* start;
    size_t length;
};

// The word without its quotes. An empty line gives an empty span; the caller then takes the
// running executable's file name, which only the platform knows.
TextSpan FindProgramPath(const char* commandLine, const LeadByteTable* leads);
