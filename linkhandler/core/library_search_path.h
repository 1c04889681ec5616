// Where -install looks for ostrimo.dll: the program's own folder, then the system folder, and
// nowhere else. The platform's default order also tries the current folder and PATH, so a library
// planted in either would be registered machine-wide.
#pragma once
#include "lead_bytes.h"

#include <stddef.h>

// "<folder of modulePath>;<systemFolder>" into path, NUL-terminated, capacity bytes with the NUL.
// The folder keeps its backslash only when it is a drive's root ("C:\"), because "C:" alone names
// the current folder of drive C. False when modulePath has no backslash, when the folder holds a ';'
// (the search would read two folders in it, the second perhaps relative to the current folder), when
// systemFolder is empty, or when the text does not fit.
bool BuildLibrarySearchPath(const char* modulePath, const char* systemFolder, const LeadByteTable* leads, char* path,
                            size_t capacity);
