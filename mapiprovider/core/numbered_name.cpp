/*
 * Joins the pieces of a split path around a counter: "C:", "\in\", "a" and ".txt" with counter 2
 * give "C:\in\a(2).txt".
 */
#include "numbered_name.h"

#include "text_buffer.h"

bool BuildNumberedName(const PathPieces* pieces, int32_t counter, char* buffer, size_t capacity)
{
    size_t used = 0;
    if (capacity != 0)
        buffer[0] = '\0';
    // The chain stops at the first append that fails, so no later piece follows a gap.
    return AppendText(buffer, capacity, &used, pieces->drive) && AppendText(buffer, capacity, &used, pieces->directory) &&
           AppendText(buffer, capacity, &used, pieces->baseName) && AppendText(buffer, capacity, &used, "(") &&
           AppendDecimal(buffer, capacity, &used, counter) && AppendText(buffer, capacity, &used, ")") &&
           AppendText(buffer, capacity, &used, pieces->extension);
}
