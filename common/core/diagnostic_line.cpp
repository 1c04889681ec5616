#include "diagnostic_line.h"

#include "text_buffer.h"

#include <string.h>

namespace {

const char kCut[] = "...";

bool AppendCode(char* line, size_t capacity, size_t* used, unsigned long error)
{
    return AppendText(line, capacity, used, ": error ") && AppendUnsignedDecimal(line, capacity, used, error);
}

} // namespace

bool FormatDiagnosticLine(char* line, size_t capacity, const char* source, const char* step,
                          const char* subject, unsigned long error)
{
    if (capacity == 0)
        return false;
    line[0] = '\0';
    size_t used = 0;
    if (!AppendText(line, capacity, &used, source) || !AppendText(line, capacity, &used, ": ") ||
        !AppendText(line, capacity, &used, step)) {
        line[0] = '\0';
        return false;
    }
    const size_t head = used;

    char tail[40];
    size_t tailUsed = 0;
    tail[0] = '\0';
    if (!AppendCode(tail, sizeof tail, &tailUsed, error)) {
        line[0] = '\0';
        return false;
    }

    if (subject != nullptr && subject[0] != '\0') {
        const size_t length = strlen(subject);
        // Room left for " subject" once the tail and the NUL are kept back.
        if (capacity - head > 1 + length + tailUsed) {
            AppendText(line, capacity, &used, " ");
            AppendBytes(line, capacity, &used, subject, length);
        } else if (capacity - head > 1 + (sizeof kCut - 1) + tailUsed) {
            const size_t room = capacity - head - 1 - (sizeof kCut - 1) - tailUsed - 1;
            AppendText(line, capacity, &used, " ");
            AppendBytes(line, capacity, &used, subject, room);
            AppendText(line, capacity, &used, kCut);
        }
    }
    if (!AppendBytes(line, capacity, &used, tail, tailUsed)) {
        line[0] = '\0';
        return false;
    }
    return true;
}
