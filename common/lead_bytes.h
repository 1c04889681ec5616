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

// Bytes 0x81-0x9F and 0xE0-0xFC: code page 932, the double-byte page the tests exercise.
void FillCodePage932LeadBytes(LeadByteTable* table);
// No lead bytes at all: every single-byte code page.
void FillSingleByteLeadBytes(LeadByteTable* table);
