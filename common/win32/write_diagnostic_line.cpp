#include "write_diagnostic_line.h"

#include "ansi_lead_bytes.h"
#include "diagnostic_line.h"
#include "text_buffer.h"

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

void WriteDiagnosticLineWide(const char* source, const char* step, const wchar_t* subject, unsigned long error)
{
    char narrow[kDiagnosticLineCapacity];
    narrow[0] = '\0';
    if (subject != nullptr &&
        WideCharToMultiByte(CP_ACP, 0, subject, -1, narrow, sizeof narrow, nullptr, nullptr) == 0) {
        // Too long for the line: its head, in units few enough that even three bytes each fit.
        const size_t units = wcsnlen(subject, sizeof narrow / 4);
        const int length = WideCharToMultiByte(CP_ACP, 0, subject, static_cast<int>(units), narrow,
                                               sizeof narrow - 1, nullptr, nullptr);
        narrow[length > 0 ? length : 0] = '\0';
    }
    WriteDiagnosticLine(source, step, narrow, error);
}
