#include "client_values.h"

#include "text_buffer.h"

#include <string.h>

bool ProgramPathFitsClientValues(size_t pathLength)
{
    return pathLength <= PROGRAM_PATH_MAX_LENGTH;
}

bool FormatClientValue(const char* pattern, TextSpan programPath, TextSpan libraryPath, char* buffer,
                       size_t capacity, size_t* textLength)
{
    static const char kProgram[] = "{program}";
    static const char kLibrary[] = "{library}";
    *textLength = 0;
    if (capacity == 0)
        return false;
    buffer[0] = '\0';
    size_t used = 0;
    bool fits = true;
    for (const char* at = pattern; fits && *at != '\0';) {
        if (strncmp(at, kProgram, sizeof kProgram - 1) == 0) {
            fits = AppendBytes(buffer, capacity, &used, programPath.start, programPath.length);
            at += sizeof kProgram - 1;
        } else if (strncmp(at, kLibrary, sizeof kLibrary - 1) == 0) {
            fits = AppendBytes(buffer, capacity, &used, libraryPath.start, libraryPath.length);
            at += sizeof kLibrary - 1;
        } else {
            fits = AppendBytes(buffer, capacity, &used, at, 1);
            ++at;
        }
    }
    if (!fits) {
        buffer[0] = '\0';
        return false;
    }
    *textLength = used;
    return true;
}
