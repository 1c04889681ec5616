/*
 * Fills a CodePage with conversions over the system's ANSI code page and the caller's lead-byte
 * table. Encoding and decoding are strict, so a character without an exact counterpart fails the
 * whole text, while the conversion for showing accepts substitutes. All three report failure as 0
 * and leave their context argument unused.
 */
#include "ansi_code_page.h"

#include "ansi_lead_bytes.h"

#include <windows.h>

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
    // One replaced character discards the whole result, even though bytes were written. Empty
    // input gives 0 too, since the platform refuses a length of 0. A capacity of 0 writes nothing
    // and returns the size needed.
    return n <= 0 || usedDefault ? 0 : static_cast<size_t>(n);
}

size_t DecodeAnsi(void*, const char* bytes, size_t byteCount, char16_t* units, size_t capacity)
{
    int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(byteCount),
                                reinterpret_cast<wchar_t*>(units), static_cast<int>(capacity));
    return n <= 0 ? 0 : static_cast<size_t>(n);
}

size_t ShowAnsi(void*, const char16_t* units, size_t unitCount, char* bytes, size_t capacity)
{
    int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(units), static_cast<int>(unitCount), bytes,
                                static_cast<int>(capacity), nullptr, nullptr);
    return n <= 0 ? 0 : static_cast<size_t>(n);
}

} // namespace

// Must run before the page's first use.
void LoadAnsiCodePage(CodePage* page, LeadByteTable* leadBytes)
{
    LoadAnsiLeadBytes(leadBytes);
    page->context = nullptr;
    page->encode = EncodeAnsi;
    page->decode = DecodeAnsi;
    page->showAs = ShowAnsi;
    page->leadBytes = leadBytes;
}
