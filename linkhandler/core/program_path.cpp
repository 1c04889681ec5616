#include "program_path.h"

TextSpan FindProgramPath(const char* commandLine, const LeadByteTable* leads)
{
    TextSpan word = {"", 0};
    if (commandLine == nullptr)
        return word;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(commandLine);
    const bool quoted = *at == '"';
    if (quoted)
        ++at;
    const unsigned char* start = at;
    for (;;) {
        const unsigned char byte = *at;
        if (byte == '\0' || (quoted ? byte == '"' : byte == ' ' || byte == '\t'))
            break;
        // A trail byte never ends the word, whatever its value.
        if (IsLeadByte(leads, byte) && at[1] != '\0')
            ++at;
        ++at;
    }
    word.start = reinterpret_cast<const char*>(start);
    word.length = static_cast<size_t>(at - start);
    return word;
}
