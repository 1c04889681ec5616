// The diagnostic channel of both deliverables: one line per failure through OutputDebugStringA,
// which DebugView and any debugger read and which costs nothing when no one listens. Success paths
// never call it.
#pragma once
#include "code_page.h"

#include <wchar.h>

// source: the deliverable's name; step: the platform call or operation that failed; subject: the
// key, file or name it worked on (never a message's subject or body), or null; error: the
// GetLastError value or the LSTATUS.
void WriteDiagnosticLine(const char* source, const char* step, const char* subject, unsigned long error);
// The same with a Unicode subject, a caller's path say, shown as the channel shows text: in page (the
// code page the caller loaded) by its showAs, best fit and all, since the line is only ever read.
void WriteDiagnosticLineWide(const char* source, const char* step, const wchar_t* subject, unsigned long error,
                             const CodePage* page);
// The same with the subject "parent\name": a key below another, a value of a key, a file in a folder.
void WriteDiagnosticLineBelow(const char* source, const char* step, const char* parent, const char* name,
                              unsigned long error);
