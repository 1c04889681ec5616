#include "narrow_text.h"

#include "checked_size.h"
#include "utf16.h"

#include <stdint.h>

namespace {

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

// An exact spelling, and one that cannot pass for ASCII or leave a lead byte alone.
size_t EncodeChecked(const char16_t* units, size_t unitCount, const CodePage* page, char* bytes)
{
    const size_t count = SpellExactly(page, units, unitCount, bytes, kCodePageCharBytes);
    return count != 0 && AcceptableForm(bytes, count, page->leadBytes) ? count : 0;
}

} // namespace

size_t NarrowCapacity(size_t unitCount)
{
    // A unit takes at most two bytes: a double-byte character is one unit, and a surrogate pair, two
    // units, takes at most four.
    size_t capacity = 0;
    if (!MultiplySizes(unitCount, 2, &capacity) || !GrowSize(&capacity, 1))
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
            width = 2; // by count: the units need not end in a NUL
        const bool lone = width == 1 && IsSurrogate(unit);
        char form[kCodePageCharBytes];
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
