#include "code_page.h"

#include "utf16.h"

size_t SpellExactly(const CodePage* page, const char16_t* units, size_t unitCount, char* bytes, size_t capacity)
{
    if (capacity > kCodePageCharBytes)
        capacity = kCodePageCharBytes;
    const size_t count = page->encode(page->context, units, unitCount, bytes, capacity);
    if (count == 0 || count > capacity)
        return 0;
    // A page may map a character to bytes that read back as another one (a look-alike): not exact.
    char16_t back[kCodePageCharBytes];
    if (page->decode(page->context, bytes, count, back, kCodePageCharBytes) != unitCount)
        return 0;
    for (size_t i = 0; i < unitCount; ++i) {
        if (back[i] != units[i])
            return 0;
    }
    return count;
}

bool SpellTextExactly(const CodePage* page, const char16_t* text, char* bytes, size_t capacity)
{
    size_t used = 0;
    for (const char16_t* at = text; *at != 0;) {
        const size_t units = CharacterUnits(at);
        char spelled[kCodePageCharBytes];
        const size_t count = SpellExactly(page, at, units, spelled, sizeof spelled);
        if (count == 0 || capacity - used <= count)
            return false;
        for (size_t i = 0; i < count; ++i)
            bytes[used++] = spelled[i];
        at += units;
    }
    if (capacity == used)
        return false;
    bytes[used] = '\0';
    return true;
}
