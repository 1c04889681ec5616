// The two rules by which a program's name is found at the start of its command line. Vantrel needs
// both, because two different readers act on the same line:
//
//   start-up rule (CommandLineText)      argv[0] rule (FindProgramPath)
//   quoted: to the next quote            quoted: to the next quote
//   unquoted: to any byte up to 0x20     unquoted: to a blank or a tab only
//   then every byte up to 0x20 skipped   the name alone; what follows is not looked at
//
// The start-up rule is the one by which the platform's start-up hands WinMain the text after the
// name; the options are read from that text, so "Vantrel.exe\x01-install" registers. The runtime
// reads argument 0 by the argv[0] rule, and the registered commands must name the program that the
// runtime would start, so the same line gives the path "Vantrel.exe\x01-install". mingw's start-up
// computes WinMain's text by yet another rule, which is why neither is taken from it.
//
// In 8-bit text a lead byte takes its trail byte with it (RuntimeCharWidth), so a trail byte with
// the value of a quote, a blank or a tab ends nothing. The wide line has no lead bytes to step over.
#pragma once
#include "lead_bytes.h"

#include <stddef.h>

// What follows the program's name by the start-up rule: a pointer into commandLine (never null; ""
// for a null line). Trailing blanks are kept.
const char* CommandLineText(const char* commandLine, const LeadByteTable* leads);

// The same rule on the UTF-16 line, where no unit is a lead byte. Never null; u"" for a null line.
const char16_t* WideCommandLineText(const char16_t* commandLine);

struct TextSpan {
    const char* start;
    size_t length;
};

// Argument 0 by the argv[0] rule: the word without its quotes, kept as a span of the line itself so
// that a word of any length needs no buffer until it is formatted. An empty line gives an empty
// span; the caller then takes the running executable's file name, which only the platform knows.
TextSpan FindProgramPath(const char* commandLine, const LeadByteTable* leads);
