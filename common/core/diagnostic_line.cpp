#include "diagnostic_line.h"

#include "text_buffer.h"
#include "text_ends.h"

#include <string.h>

namespace {

const char kCut[] = "...";

bool AppendCode(char* line, size_t capacity, size_t* used, unsigned long error)
{
    return AppendText(line, capacity, used, ": error ") && AppendUnsignedDecimal(line, capacity, used, error);
}

// The subject's first count bytes, with its control bytes made harmless: a CR or LF would start a
// line that reads as ostrimo's or Vantrel's own.
void AppendSubject(char* line, size_t capacity, size_t* used, const char* subject, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const unsigned char byte = static_cast<unsigned char>(subject[i]);
        const char shown = byte < 0x20 || byte == 0x7F ? '?' : subject[i];
        (void)AppendBytes(line, capacity, used, &shown, 1);
    }
}

// The longest head of the subject that ends at a character's boundary and fits in room bytes.
size_t HeadWithin(const char* subject, size_t length, size_t room, const LeadByteTable* leadBytes)
{
    size_t head = 0;
    while (head < length) {
        const size_t width = CharWidthWithin(leadBytes, subject + head, subject + length);
        if (head + width > room)
            break;
        head += width;
    }
    return WithoutLoneLeadByte(leadBytes, subject, head);
}

} // namespace

bool FormatDiagnosticLine(char* line, size_t capacity, const char* source, const char* step,
                          const char* subject, unsigned long error, const LeadByteTable* leadBytes)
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
        const size_t length = WithoutLoneLeadByte(leadBytes, subject, strlen(subject));
        // Room left for " subject" once the tail and the NUL are kept back.
        if (capacity - head > 1 + length + tailUsed) {
            AppendText(line, capacity, &used, " ");
            AppendSubject(line, capacity, &used, subject, length);
        } else if (capacity - head > 1 + (sizeof kCut - 1) + tailUsed) {
            const size_t room = capacity - head - 1 - (sizeof kCut - 1) - tailUsed - 1;
            AppendText(line, capacity, &used, " ");
            AppendSubject(line, capacity, &used, subject, HeadWithin(subject, length, room, leadBytes));
            AppendText(line, capacity, &used, kCut);
        }
    }
    if (!AppendBytes(line, capacity, &used, tail, tailUsed)) {
        line[0] = '\0';
        return false;
    }
    return true;
}
