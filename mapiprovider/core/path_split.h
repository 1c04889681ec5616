// Splitting a path into drive, directory, base name and extension, stepping over double-byte
// characters so that a trail byte is never taken for a backslash or a dot. The renaming of a staged
// copy puts its counter between the base name and the extension.
#pragma once
#include "lead_bytes.h"

#include <stddef.h>

constexpr size_t kPathPieceMax = 255;

struct PathPieces {
    char drive[3];
    char directory[kPathPieceMax + 1];
    char baseName[kPathPieceMax + 1];
    char extension[kPathPieceMax + 1];
};

// Fills every piece, each cut to 255 bytes. False when a piece had to be cut: the pieces then no
// longer rebuild the path, and a name formed from them would lie somewhere else.
bool SplitPath(const char* path, const LeadByteTable* leadBytes, PathPieces* pieces);
