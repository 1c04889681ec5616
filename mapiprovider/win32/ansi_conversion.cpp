#include "ansi_conversion.h"

#include "heap_bytes.h"
#include "narrow_text.h"
#include "utf16.h"

#include <windows.h>

#include <limits.h>
#include <string.h>

namespace {

// The whole text in one conversion, kept only when it is exact as a whole: it reads back unit for
// unit, so every character has a form that is itself, and a long body costs two calls. False sends
// the text through the character-by-character road, which needs no memory of its own.
bool NarrowWhole(const char16_t* text, size_t units, const CodePage* page, char* bytes, size_t capacity)
{
    const size_t n = page->encode(page->context, text, units, bytes, capacity - 1);
    if (n == 0)
        return false;
    char16_t* back = static_cast<char16_t*>(AllocBytes(units * sizeof(char16_t)));
    if (back == nullptr)
        return false;
    const bool same = page->decode(page->context, bytes, n, back, units) == units &&
                      memcmp(back, text, units * sizeof(char16_t)) == 0;
    FreeBytes(back);
    if (same)
        bytes[n] = '\0';
    return same;
}

} // namespace

char* NarrowForCorvenu(const char16_t* text, char substitute, const CodePage* page)
{
    const size_t units = WideLength(text);
    const size_t capacity = NarrowCapacity(units);
    // The platform counts in int; a longer text could not have been handed over whole anyway.
    if (capacity == 0 || capacity > INT_MAX)
        return nullptr;
    char* bytes = static_cast<char*>(AllocBytes(capacity));
    if (bytes == nullptr)
        return nullptr;
    if (units == 0 || !NarrowWhole(text, units, page, bytes, capacity))
        (void)NarrowText(text, units, page, substitute, bytes);
    return bytes;
}

char16_t* WidenAnsi(const char* text)
{
    // No ANSI code page spends fewer than one byte on a UTF-16 unit.
    const size_t length = strlen(text);
    if (length >= INT_MAX / sizeof(wchar_t))
        return nullptr;
    wchar_t* units = static_cast<wchar_t*>(AllocBytes((length + 1) * sizeof(wchar_t)));
    if (units == nullptr)
        return nullptr;
    int n = length == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), units, static_cast<int>(length));
    units[n > 0 ? n : 0] = L'\0';
    return reinterpret_cast<char16_t*>(units);
}
