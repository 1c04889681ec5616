#include "command_line_text.h"

const char* CommandLineText(const char* commandLine, const LeadByteTable* leads)
{
    if (commandLine == nullptr)
        return "";
    const unsigned char* at = reinterpret_cast<const unsigned char*>(commandLine);
    if (*at == '"') {
        ++at;
        // A trail byte may have the value of a quote; it belongs to its lead byte.
        while (*at != '\0' && *at != '"') {
            if (IsLeadByte(leads, *at) && at[1] != '\0')
                ++at;
            ++at;
        }
        if (*at == '"')
            ++at;
    } else {
        while (*at > ' ')
            ++at;
    }
    while (*at != '\0' && *at <= ' ')
        ++at;
    return reinterpret_cast<const char*>(at);
}
