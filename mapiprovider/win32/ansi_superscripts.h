#pragma once
#include "safe_file_name.h"

// The ANSI code page's exact spellings of the superscripts that name ports (COM¹, LPT³ ...).
void LoadAnsiSuperscripts(SuperscriptSpellings* spellings);
