#include "command_line_rules.h"

namespace {

unsigned UnitValue(char unit)
{
    return static_cast<unsigned char>(unit);
}

unsigned UnitValue(char16_t unit)
{
    return unit;
}

size_t UnitWidth(const LeadByteTable* leads, const char* at)
{
    return RuntimeCharWidth(leads, at);
}

size_t UnitWidth(const LeadByteTable*, const char16_t*)
{
    return 1;
}

// The start-up rule, one body for both character types.
template <typename Unit>
const Unit* SkipProgramName(const Unit* commandLine, const LeadByteTable* leads)
{
    static const Unit kEmpty[1] = {};
    if (commandLine == nullptr)
        return kEmpty;
    const Unit* at = commandLine;
    if (*at == '"') {
        ++at;
        // A trail byte may have the value of a quote; it belongs to its lead byte.
        while (*at != '\0' && *at != '"')
            at += UnitWidth(leads, at);
        if (*at == '"')
            ++at;
    } else {
        while (UnitValue(*at) > ' ')
            ++at;
    }
    while (*at != '\0' && UnitValue(*at) <= ' ')
        ++at;
    return at;
}

} // namespace

const char* CommandLineText(const char* commandLine, const LeadByteTable* leads)
{
    return SkipProgramName(commandLine, leads);
}

const char16_t* WideCommandLineText(const char16_t* commandLine)
{
    return SkipProgramName(commandLine, nullptr);
}

TextSpan FindProgramPath(const char* commandLine, const LeadByteTable* leads)
{
    TextSpan word = {"", 0};
    if (commandLine == nullptr)
        return word;
    const char* at = commandLine;
    const bool quoted = *at == '"';
    if (quoted)
        ++at;
    const char* start = at;
    // A trail byte never ends the word, whatever its value.
    while (*at != '\0' && (quoted ? *at != '"' : *at != ' ' && *at != '\t'))
        at += RuntimeCharWidth(leads, at);
    word.start = start;
    word.length = static_cast<size_t>(at - start);
    return word;
}
