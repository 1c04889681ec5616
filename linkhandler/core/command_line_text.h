// The text that the process start-up hands WinMain: what follows the program's name on the command
// line. Derived here from the whole line because mingw's start-up computes it by a different rule.
#pragma once
#include "lead_bytes.h"

// A pointer into commandLine (never null; "" for a null line). Trailing blanks are kept.
const char* CommandLineText(const char* commandLine, const LeadByteTable* leads);
