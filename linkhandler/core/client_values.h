// The entry's text values, each its table data with {program} and {library} replaced by the two
// paths, formatted with bounds into one buffer of CLIENT_VALUE_CAPACITY bytes. The paths are copied
// as they stand: a percent sign or a brace in them is no format.
#pragma once
#include "command_line_rules.h"
#include "mail_client_entry_table.h"

#include <stddef.h>

#define CLIENT_VALUE_CAPACITY 1024

// The longest value adds MAIL_CLIENT_ENTRY_PROGRAM_ADDITION bytes to ProgramPath, and the NUL must fit too.
#define PROGRAM_PATH_MAX_LENGTH (CLIENT_VALUE_CAPACITY - 1 - MAIL_CLIENT_ENTRY_PROGRAM_ADDITION)

// True when every value of a ProgramPath of this length fits.
bool ProgramPathFitsClientValues(size_t pathLength);

// The value as a NUL-terminated text in buffer and its length without the NUL in *textLength.
// False, with an empty text, when it does not fit in capacity.
bool FormatClientValue(const char* pattern, TextSpan programPath, TextSpan libraryPath, char* buffer,
                       size_t capacity, size_t* textLength);
