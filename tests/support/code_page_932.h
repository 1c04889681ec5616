// The lead bytes of code page 932, the double-byte page the tests exercise: the shipped code reads a
// page's lead bytes from the platform and never needs a fixed one.
#pragma once
#include "lead_bytes.h"

// Bytes 0x81-0x9F and 0xE0-0xFC; the ideographic space is 0x81 0x40.
inline void FillCodePage932LeadBytes(LeadByteTable* table)
{
    for (int b = 0; b < 256; ++b)
        table->isLead[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    table->wideSpace[0] = 0x81;
    table->wideSpace[1] = 0x40;
}

// Code page 932's lead bytes, or none, as a table case asks.
inline LeadByteTable LeadBytesOf(bool cp932)
{
    LeadByteTable table;
    if (cp932)
        FillCodePage932LeadBytes(&table);
    else
        FillSingleByteLeadBytes(&table);
    return table;
}
