// The three registry text values that carry ProgramPath, formatted with bounds into one buffer of
// CLIENT_VALUE_CAPACITY bytes. ProgramPath is copied as it stands: a percent sign in it is no format.
#pragma once
#include <stddef.h>

#define CLIENT_VALUE_CAPACITY 1024

enum class ClientValue {
    DefaultIcon,   // path,-101: 101 is the identifier of Vantrel's only icon group
    MailtoCommand, // "path" /%1: the shell puts the link in place of %1
    OpenCommand,   // "path"
};

// The longest value adds six bytes to ProgramPath, and the NUL must fit too.
#define PROGRAM_PATH_MAX_LENGTH (CLIENT_VALUE_CAPACITY - 7)

// True when every one of the three values of a ProgramPath of this length fits.
bool ProgramPathFitsClientValues(size_t pathLength);

// The value as a NUL-terminated text in buffer and its length without the NUL in *textLength.
// False, with an empty text, when it does not fit in capacity.
bool FormatClientValue(ClientValue which, const char* programPath, size_t pathLength, char* buffer,
                       size_t capacity, size_t* textLength);
