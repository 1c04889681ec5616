// Lead bytes of the ANSI code page, as a plain table, so that the scanners that must step over
// double-byte characters stay free of the platform and can be tested with any code page.
#pragma once

struct LeadByteTable {
    bool isLead[256];
};

inline bool IsLeadByte(const LeadByteTable* table, unsigned char byte)
{
    return table != nullptr && table->isLead[byte];
}

// A lead byte followed by a byte that can be its trail byte: the two are one character. No double-byte
// ANSI code page has a trail byte below 0x40, so a lead byte before a NUL, a blank, a quote, a slash
// or a control byte stands alone, and such a byte keeps its own meaning.
inline bool StartsDoubleByte(const LeadByteTable* table, const char* at)
{
    return IsLeadByte(table, static_cast<unsigned char>(at[0])) && static_cast<unsigned char>(at[1]) >= 0x40;
}

// Bytes 0x81-0x9F and 0xE0-0xFC: code page 932, the double-byte page the tests exercise.
void FillCodePage932LeadBytes(LeadByteTable* table);
// No lead bytes at all: every single-byte code page.
void FillSingleByteLeadBytes(LeadByteTable* table);
