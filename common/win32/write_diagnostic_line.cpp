#include "write_diagnostic_line.h"

#include "ansi_lead_bytes.h"
#include "diagnostic_line.h"
#include "text_buffer.h"
#include "utf16.h"

#include <windows.h>

void WriteDiagnosticLine(const char* source, const char* step, const char* subject, unsigned long error)
{
    char line[kDiagnosticLineCapacity];
    LeadByteTable leadBytes;
    LoadAnsiLeadBytes(&leadBytes);
    if (FormatDiagnosticLine(line, sizeof line, source, step, subject, error, &leadBytes))
        OutputDebugStringA(line);
}

void WriteDiagnosticLineBelow(const char* source, const char* step, const char* parent, const char* name,
                              unsigned long error)
{
    // A subject too long for the line is cut by the line's own rule, so a cut here changes nothing.
    char subject[kDiagnosticLineCapacity];
    size_t used = 0;
    subject[0] = '\0';
    (void)(AppendText(subject, sizeof subject, &used, parent) && AppendText(subject, sizeof subject, &used, "\\") &&
           AppendText(subject, sizeof subject, &used, name));
    WriteDiagnosticLine(source, step, subject, error);
}

void WriteDiagnosticLineWide(const char* source, const char* step, const wchar_t* subject, unsigned long error,
                             const CodePage* page)
{
    char narrow[kDiagnosticLineCapacity];
    narrow[0] = '\0';
    const char16_t* units = reinterpret_cast<const char16_t*>(subject);
    // With its NUL, so that a subject that fits arrives terminated.
    if (subject != nullptr && page->showAs(page->context, units, WideLength(units) + 1, narrow, sizeof narrow) == 0) {
        // Too long for the line: its head, in units few enough that even three bytes each fit.
        const size_t head = wcsnlen(subject, sizeof narrow / 4);
        narrow[page->showAs(page->context, units, head, narrow, sizeof narrow - 1)] = '\0';
    }
    WriteDiagnosticLine(source, step, narrow, error);
}
