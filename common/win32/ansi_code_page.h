// The system's ANSI code page as the portable CodePage: the page both deliverables hand Corvenu its
// texts in.
#pragma once
#include "code_page.h"
#include "lead_bytes.h"

// page->leadBytes points at leadBytes, which the caller keeps alive as long as page.
void LoadAnsiCodePage(CodePage* page, LeadByteTable* leadBytes);
