// The link from the wide command line, each character in the ANSI code page's bytes only where the
// page holds it exactly: the ANSI command line would carry look-alikes and "?" instead.
#include "vantrel.h"

#include "ansi_code_page.h"
#include "command_line_rules.h"
#include "wide_link_text.h"

#include <windows.h>

char* ReadWideLinkText()
{
    // The line as the platform keeps it: WCHAR and char16_t are both UTF-16 units.
    const char16_t* line = reinterpret_cast<const char16_t*>(GetCommandLineW());
    LeadByteTable leadBytes;
    CodePage page;
    LoadAnsiCodePage(&page, &leadBytes);
    return AnsiLinkText(WideCommandLineText(line), &page);
}
