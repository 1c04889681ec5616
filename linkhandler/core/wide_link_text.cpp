#include "wide_link_text.h"

#include "checked_size.h"
#include "heap_bytes.h"
#include "text_buffer.h"
#include "utf16.h"

#include <stdint.h>
#include <string.h>

namespace {

// UTF-8 of the character at units; an unpaired surrogate stands for U+FFFD.
size_t Utf8Bytes(const char16_t* units, size_t unitCount, unsigned char (&bytes)[4])
{
    uint32_t point = units[0];
    if (unitCount == 2)
        point = 0x10000 + ((static_cast<uint32_t>(units[0]) - 0xD800) << 10) + (units[1] - 0xDC00u);
    else if (IsSurrogate(units[0]))
        point = 0xFFFD;
    if (point < 0x80) {
        bytes[0] = static_cast<unsigned char>(point);
        return 1;
    }
    if (point < 0x800) {
        bytes[0] = static_cast<unsigned char>(0xC0 | point >> 6);
        bytes[1] = static_cast<unsigned char>(0x80 | (point & 0x3F));
        return 2;
    }
    if (point < 0x10000) {
        bytes[0] = static_cast<unsigned char>(0xE0 | point >> 12);
        bytes[1] = static_cast<unsigned char>(0x80 | (point >> 6 & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | (point & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<unsigned char>(0xF0 | point >> 18);
    bytes[1] = static_cast<unsigned char>(0x80 | (point >> 12 & 0x3F));
    bytes[2] = static_cast<unsigned char>(0x80 | (point >> 6 & 0x3F));
    bytes[3] = static_cast<unsigned char>(0x80 | (point & 0x3F));
    return 4;
}

// The bytes of the character at units into piece (up to 12, and room for the NUL that the escapes'
// appends keep): its exact spelling, else its UTF-8 escaped. A spelling holding a zero byte, which
// would end the text, is not trusted as exact.
size_t SpellCharacter(const char16_t* units, size_t unitCount, const CodePage* page, char (&piece)[13])
{
    // Every ANSI code page is a superset of ASCII; most links are ASCII alone, and this runs twice
    // for each character of them at every start.
    if (unitCount == 1 && units[0] < 0x80) {
        piece[0] = static_cast<char>(units[0]);
        return 1;
    }
    const size_t spelled = SpellExactly(page, units, unitCount, piece, kCodePageCharBytes);
    if (spelled != 0 && memchr(piece, '\0', spelled) == nullptr)
        return spelled;
    unsigned char utf8[4];
    const size_t count = Utf8Bytes(units, unitCount, utf8);
    size_t used = 0;
    // Four escapes of three bytes each and the NUL fit in piece.
    for (size_t i = 0; i < count; ++i)
        (void)(AppendBytes(piece, sizeof piece, &used, "%", 1) && AppendHex(piece, sizeof piece, &used, utf8[i], 2));
    return used;
}

} // namespace

char* AnsiLinkText(const char16_t* text, const CodePage* page)
{
    // Two passes with the same spelling: the block is sized exactly, and no bound on the worst case
    // (nine bytes for one unit) has to be trusted.
    size_t size = 1;
    for (const char16_t* at = text; *at != u'\0';) {
        const size_t units = CharacterUnits(at);
        char piece[13];
        const size_t length = SpellCharacter(at, units, page, piece);
        if (!GrowSize(&size, length))
            return nullptr;
        at += units;
    }
    char* link = static_cast<char*>(AllocBytes(size));
    if (link == nullptr)
        return nullptr;
    size_t used = 0;
    for (const char16_t* at = text; *at != u'\0';) {
        const size_t units = CharacterUnits(at);
        char piece[13];
        const size_t length = SpellCharacter(at, units, page, piece);
        if (length > size - 1 - used) { // a spelling that changed between the passes
            FreeBytes(link);
            return nullptr;
        }
        memcpy(link + used, piece, length);
        used += length;
        at += units;
    }
    link[used] = '\0';
    return link;
}
