#include "lead_bytes.h"

void FillSingleByteLeadBytes(LeadByteTable* table)
{
    for (int b = 0; b < 256; ++b)
        table->isLead[b] = false;
    table->wideSpace[0] = 0;
    table->wideSpace[1] = 0;
}
