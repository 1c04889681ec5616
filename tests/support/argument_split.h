// How a program's start-up code splits the rest of its command line into arguments: blanks and tabs
// between them, quotes grouping, backslashes literal unless they precede a quote, and a lead byte of
// the ANSI code page taking its trail byte with it. Corvenu reads what Vantrel and ostrimo give it this
// way, so their command lines are checked against it.
#pragma once
#include "lead_bytes.h"

#include <string>
#include <vector>

inline std::vector<std::string> SplitArguments(const char* text, const LeadByteTable* leads)
{
    std::vector<std::string> arguments;
    const char* at = text;
    for (;;) {
        while (*at == ' ' || *at == '\t')
            ++at;
        if (*at == '\0')
            return arguments;
        std::string argument;
        bool quoted = false;
        while (*at != '\0' && (quoted || (*at != ' ' && *at != '\t'))) {
            size_t slashes = 0;
            while (at[slashes] == '\\')
                ++slashes;
            if (at[slashes] == '"') {
                argument.append(slashes / 2, '\\');
                at += slashes;
                if (slashes % 2 == 1)
                    argument += '"';
                else
                    quoted = !quoted;
                ++at;
            } else if (slashes != 0) {
                argument.append(slashes, '\\');
                at += slashes;
            } else if (IsLeadByte(leads, static_cast<unsigned char>(*at)) && at[1] != '\0') {
                argument.append(at, 2);
                at += 2;
            } else {
                argument += *at++;
            }
        }
        arguments.push_back(argument);
    }
}
