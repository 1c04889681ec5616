// ostrimo's diagnostic lines: one for each failure, beside its box or its result, for a support
// person to read with DebugView. Never a message's subject or body; paths and names are fine.
#pragma once
#include "ostrimo_texts.h"
#include "write_diagnostic_line.h"

#include <windows.h> // the error codes the lines carry

inline void TraceOstrimo(const char* step, const char* subject, unsigned long error)
{
    WriteDiagnosticLine(OSTRIMO_DIAGNOSTIC_SOURCE, step, subject, error);
}

inline void TraceOstrimoWide(const char* step, const wchar_t* subject, unsigned long error, const CodePage* page)
{
    WriteDiagnosticLineWide(OSTRIMO_DIAGNOSTIC_SOURCE, step, subject, error, page);
}
