#pragma once
#include "lead_bytes.h"

// The lead-byte ranges of the system's ANSI code page, read from GetCPInfo.
void LoadAnsiLeadBytes(LeadByteTable* table);
