// The candidate name tried when a staged copy's name is taken: drive, directory, base name, the
// counter in parentheses, extension ("%s%s%s(%d)%s"), assembled with bounded appends.
#pragma once
#include "path_split.h"

#include <stddef.h>
#include <stdint.h>

// False, with the buffer holding an incomplete text, when the name and its NUL do not fit.
bool BuildNumberedName(const PathPieces* pieces, int32_t counter, char* buffer, size_t capacity);
