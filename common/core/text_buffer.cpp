#include "text_buffer.h"

#include <string.h>

bool AppendBytes(char* buffer, size_t capacity, size_t* used, const char* bytes, size_t count)
{
    if (*used >= capacity || count > capacity - *used - 1)
        return false;
    memcpy(buffer + *used, bytes, count);
    *used += count;
    buffer[*used] = '\0';
    return true;
}

bool AppendText(char* buffer, size_t capacity, size_t* used, const char* text)
{
    return AppendBytes(buffer, capacity, used, text, strlen(text));
}

namespace {

// The digits of magnitude, behind a minus sign when negative, as one append.
bool AppendNumber(char* buffer, size_t capacity, size_t* used, unsigned long magnitude, bool negative)
{
    char digits[24];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits[n++] = '-';
    char text[24];
    for (size_t i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    return AppendBytes(buffer, capacity, used, text, n);
}

} // namespace

bool AppendDecimal(char* buffer, size_t capacity, size_t* used, long value)
{
    // Unsigned arithmetic, so that the most negative value has a magnitude too.
    const unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    return AppendNumber(buffer, capacity, used, magnitude, value < 0);
}

bool AppendUnsignedDecimal(char* buffer, size_t capacity, size_t* used, unsigned long value)
{
    return AppendNumber(buffer, capacity, used, value, false);
}

bool AppendHex(char* buffer, size_t capacity, size_t* used, uintptr_t value, size_t digitCount)
{
    static const char kDigits[] = "0123456789ABCDEF";
    if (*used >= capacity || digitCount > capacity - *used - 1)
        return false;
    // From the last digit back, so that each takes the lowest four bits left.
    for (size_t i = digitCount; i != 0; --i) {
        buffer[*used + i - 1] = kDigits[value & 0xF];
        value >>= 4;
    }
    *used += digitCount;
    buffer[*used] = '\0';
    return true;
}
