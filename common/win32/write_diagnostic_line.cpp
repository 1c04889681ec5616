#include "write_diagnostic_line.h"

#include "diagnostic_line.h"

#include <windows.h>

void WriteDiagnosticLine(const char* source, const char* step, const char* subject, unsigned long error)
{
    char line[kDiagnosticLineCapacity];
    if (FormatDiagnosticLine(line, sizeof line, source, step, subject, error))
        OutputDebugStringA(line);
}
