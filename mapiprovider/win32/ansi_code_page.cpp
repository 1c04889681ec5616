#include "ansi_code_page.h"

#include "ansi_lead_bytes.h"
#include "memory.h"
#include "utf8.h"

#include <windows.h>

#include <limits.h>
#include <string.h>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the platform's wide characters are UTF-16 units");

namespace {

// A system whose ANSI code page is UTF-8 takes neither flag nor default character: every
// character then has a form, and a lone surrogate reads back as another, which the check sees.
bool AnsiIsUtf8()
{
    return GetACP() == CP_UTF8;
}

size_t EncodeAnsi(void*, const char16_t* units, size_t unitCount, char* bytes, size_t capacity)
{
    const bool utf8 = AnsiIsUtf8();
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(units),
                                static_cast<int>(unitCount), bytes, static_cast<int>(capacity), nullptr,
                                utf8 ? nullptr : &usedDefault);
    return n <= 0 || usedDefault ? 0 : static_cast<size_t>(n);
}

size_t DecodeAnsi(void*, const char* bytes, size_t byteCount, char16_t* units, size_t capacity)
{
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(byteCount),
                                reinterpret_cast<wchar_t*>(units), static_cast<int>(capacity));
    return n <= 0 ? 0 : static_cast<size_t>(n);
}

// The whole text in one conversion, kept only when it needed no default character and reads back
// unit for unit: then every character has a form that is itself, and a long body costs two calls.
// False sends the text through the character-by-character road, which needs no memory of its own.
bool NarrowWhole(const char16_t* text, size_t units, char* bytes, size_t capacity)
{
    const bool utf8 = AnsiIsUtf8();
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(text),
                                static_cast<int>(units), bytes, static_cast<int>(capacity - 1), nullptr,
                                utf8 ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault)
        return false;
    wchar_t* back = static_cast<wchar_t*>(AllocBytes(units * sizeof(wchar_t)));
    if (back == nullptr)
        return false;
    int m = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, n, back, static_cast<int>(units));
    const bool same = m == static_cast<int>(units) && memcmp(back, text, units * sizeof(wchar_t)) == 0;
    FreeBytes(back);
    if (same)
        bytes[n] = '\0';
    return same;
}

} // namespace

void LoadAnsiCodePage(CodePage* page, LeadByteTable* leadBytes)
{
    LoadAnsiLeadBytes(leadBytes);
    page->context = nullptr;
    page->encode = EncodeAnsi;
    page->decode = DecodeAnsi;
    page->leadBytes = leadBytes;
}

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
    if (units == 0 || !NarrowWhole(text, units, bytes, capacity))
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
