// Lead bytes of the ANSI code page, as a plain table, so that the scanners that must step over
// double-byte characters stay free of the platform and can be tested with any code page.
#pragma once
#include <stddef.h>

struct LeadByteTable {
    bool isLead[256];
    // The page's ideographic space, which trims as a blank does; {0, 0} where the page has none.
    unsigned char wideSpace[2] = {0, 0};
};

inline bool IsLeadByte(const LeadByteTable* table, unsigned char byte)
{
    return table != nullptr && table->isLead[byte];
}

// Two readers of 8-bit text disagree about a lead byte before a byte that no double-byte page has as
// a trail byte (below 0x40: a blank, a quote, a slash, a control byte), so each scanner steps as the
// reader it must agree with does; the two differ only there.
//
// RuntimeCharWidth: the runtime's start-up code, its argument splitting and its path functions take
// any byte after a lead byte as its trail byte, unless it is the terminator. A command line or a
// path that those split must be split here at the very same bytes.
inline size_t RuntimeCharWidth(const LeadByteTable* table, const char* at)
{
    return IsLeadByte(table, static_cast<unsigned char>(at[0])) && at[1] != '\0' ? 2 : 1;
}

// FileNameCharWidth: the file system, like the code page's conversion to UTF-16, reads such a lead
// byte as standing alone, and the byte after it keeps its own meaning. A name that is made safe, or a folder that is cut at its last backslash,
// must see that backslash where the file system will.
inline size_t FileNameCharWidth(const LeadByteTable* table, const char* at)
{
    return IsLeadByte(table, static_cast<unsigned char>(at[0])) && static_cast<unsigned char>(at[1]) >= 0x40 ? 2 : 1;
}

// No lead bytes at all: every single-byte code page.
void FillSingleByteLeadBytes(LeadByteTable* table);
