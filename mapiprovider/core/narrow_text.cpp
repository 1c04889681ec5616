#include "narrow_text.h"

#include <stdint.h>

namespace {

// Four bytes are enough for a character in any ANSI code page (two in the double-byte ones).
const size_t kCharBytes = 4;

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A single byte above ASCII that leads nothing; a lead byte with a trail byte of its own; or bytes
// above ASCII none of which is a lead byte (a multibyte page without lead-byte ranges).
bool AcceptableForm(const char* bytes, size_t count, const LeadByteTable* leadBytes)
{
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    if (count == 2 && IsLeadByte(leadBytes, first))
        return static_cast<unsigned char>(bytes[1]) >= 0x40;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80 || IsLeadByte(leadBytes, b))
            return false;
    }
    return true;
}

size_t EncodeChecked(const char16_t* units, size_t unitCount, const CodePage* page, char* bytes)
{
    size_t count = page->encode(page->context, units, unitCount, bytes, kCharBytes);
    if (count == 0 || count > kCharBytes || !AcceptableForm(bytes, count, page->leadBytes))
        return 0;
    char16_t back[kCharBytes];
    if (page->decode(page->context, bytes, count, back, kCharBytes) != unitCount)
        return 0;
    for (size_t i = 0; i < unitCount; ++i) {
        if (back[i] != units[i])
            return 0;
    }
    return count;
}

} // namespace

size_t NarrowCapacity(size_t unitCount)
{
    // A unit takes at most two bytes: a double-byte character is one unit, and a surrogate pair, two
    // units, takes at most four.
    size_t capacity = 0;
    if (__builtin_mul_overflow(unitCount, static_cast<size_t>(2), &capacity) ||
        __builtin_add_overflow(capacity, static_cast<size_t>(1), &capacity))
        return 0;
    return capacity;
}

size_t NarrowText(const char16_t* units, size_t unitCount, const CodePage* page, char substitute, char* bytes)
{
    size_t written = 0;
    for (size_t at = 0; at < unitCount;) {
        const char16_t unit = units[at];
        if (unit < 0x80) {
            bytes[written++] = static_cast<char>(unit);
            ++at;
            continue;
        }
        size_t width = 1;
        if (IsHighSurrogate(unit) && at + 1 < unitCount && IsLowSurrogate(units[at + 1]))
            width = 2;
        const bool lone = width == 1 && (IsHighSurrogate(unit) || IsLowSurrogate(unit));
        char form[kCharBytes];
        size_t count = lone ? 0 : EncodeChecked(units + at, width, page, form);
        // At most two bytes per unit, which NarrowCapacity counted on.
        if (count == 0 || count > 2 * width) {
            bytes[written++] = substitute;
        } else {
            for (size_t i = 0; i < count; ++i)
                bytes[written++] = form[i];
        }
        at += width;
    }
    bytes[written] = '\0';
    return written;
}
