/*
 * Finds the cuts in one forward pass, remembering the end of the last separator and the last dot
 * after it, then copies each piece. CopyPiece shortens what is too long, and its false reaches the
 * caller.
 */
#include "path_split.h"

#include <string.h>

namespace {

// Copies count bytes, at most kPathPieceMax of them; false when some were left out.
bool CopyPiece(char* piece, const char* from, size_t count)
{
    bool whole = count <= kPathPieceMax;
    if (!whole)
        count = kPathPieceMax;
    memcpy(piece, from, count);
    piece[count] = '\0';
    return whole;
}

} // namespace

bool SplitPath(const char* path, const LeadByteTable* leadBytes, PathPieces* pieces)
{
    // An empty path stops at the first test, so path[1] is not read beyond the NUL.
    size_t driveLength = path[0] != '\0' && path[1] == ':' ? 2 : 0;
    memcpy(pieces->drive, path, driveLength);
    pieces->drive[driveLength] = '\0';

    const char* rest = path + driveLength;
    size_t directoryEnd = 0;          // just after the last separator
    const char* lastDot = nullptr;    // the last dot seen after directoryEnd
    size_t length = 0;
    while (rest[length] != '\0') {
        unsigned char byte = static_cast<unsigned char>(rest[length]);
        if (RuntimeCharWidth(leadBytes, rest + length) == 2) {
            length += 2;
            continue;
        }
        if (byte == '\\' || byte == '/') {
            directoryEnd = length + 1;
            // A dot in a folder name starts no extension: "a.b\c" has base name "c" and none.
            lastDot = nullptr;
        } else if (byte == '.') {
            lastDot = rest + length;
        }
        ++length;
    }
    size_t extensionStart = lastDot != nullptr ? static_cast<size_t>(lastDot - rest) : length;

    bool whole = CopyPiece(pieces->directory, rest, directoryEnd);
    // The copy stands left of && so that this piece is filled even after a cut one.
    whole = CopyPiece(pieces->baseName, rest + directoryEnd, extensionStart - directoryEnd) && whole;
    whole = CopyPiece(pieces->extension, rest + extensionStart, length - extensionStart) && whole;
    return whole;
}
