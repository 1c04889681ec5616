// The link from the wide command line, each character in the ANSI code page's bytes only where the
// page holds it exactly: the ANSI command line would carry look-alikes and "?" instead.
#include "vantrel.h"

#include "ansi_code_page.h"
#include "wide_link_text.h"

#include <windows.h>

namespace {

size_t SpellInAnsiCodePage(const char16_t* units, size_t unitCount, char* bytes, void* context)
{
    // Every ANSI code page is a superset of ASCII; most links are ASCII alone, and this runs twice
    // for each character of them at every start.
    if (unitCount == 1 && units[0] < 0x80) {
        bytes[0] = static_cast<char>(units[0]);
        return 1;
    }
    return SpellExactly(static_cast<const CodePage*>(context), units, unitCount, bytes, ANSI_SPELLING_CAPACITY);
}

} // namespace

char* ReadWideLinkText()
{
    // The line as the platform keeps it: WCHAR and char16_t are both UTF-16 units.
    const char16_t* line = reinterpret_cast<const char16_t*>(GetCommandLineW());
    LeadByteTable leadBytes;
    CodePage page;
    LoadAnsiCodePage(&page, &leadBytes);
    return AnsiLinkText(WideCommandLineText(line), SpellInAnsiCodePage, &page);
}
