#include "lead_bytes.h"

void FillSingleByteLeadBytes(LeadByteTable* table)
{
    for (int b = 0; b < 256; ++b)
        table->isLead[b] = false;
}

void FillCodePage932LeadBytes(LeadByteTable* table)
{
    for (int b = 0; b < 256; ++b)
        table->isLead[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
