#include "code_page.h"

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
