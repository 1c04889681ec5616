// The link from the wide command line, each character in the ANSI code page's bytes only where the
// page holds it exactly: the ANSI command line would carry look-alikes and "?" instead.
#include "vantrel.h"

#include "wide_link_text.h"

#include <windows.h>

#include <string.h>

namespace {

// Exact means: no best fit, no default character, and the bytes read back as the same units.
// A UTF-8 ANSI page refuses the default-character question, and needs it not: its round trip
// alone tells an unpaired surrogate.
size_t SpellInAnsiCodePage(const char16_t* units, size_t unitCount, char* bytes, void* context)
{
    // Every ANSI code page is a superset of ASCII; most links are ASCII alone, and this runs twice
    // for each character of them at every start.
    if (unitCount == 1 && units[0] < 0x80) {
        bytes[0] = static_cast<char>(units[0]);
        return 1;
    }
    const bool utf8 = *static_cast<const UINT*>(context) == CP_UTF8;
    const WCHAR* wide = reinterpret_cast<const WCHAR*>(units);
    char spelled[ANSI_SPELLING_CAPACITY];
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, static_cast<int>(unitCount),
                                           spelled, sizeof spelled, nullptr, utf8 ? nullptr : &usedDefault);
    if (length <= 0 || usedDefault)
        return 0;
    WCHAR back[ANSI_SPELLING_CAPACITY];
    const int backLength = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, spelled, length, back,
                                               ANSI_SPELLING_CAPACITY);
    if (backLength != static_cast<int>(unitCount) || memcmp(back, wide, unitCount * sizeof(WCHAR)) != 0)
        return 0;
    memcpy(bytes, spelled, static_cast<size_t>(length));
    return static_cast<size_t>(length);
}

} // namespace

char* ReadWideLinkText()
{
    // The line as the platform keeps it: WCHAR and char16_t are both UTF-16 units.
    const char16_t* line = reinterpret_cast<const char16_t*>(GetCommandLineW());
    UINT codePage = GetACP();
    return AnsiLinkText(WideCommandLineText(line), SpellInAnsiCodePage, &codePage);
}
