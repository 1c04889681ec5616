#include "ansi_lead_bytes.h"

#include <windows.h>

void LoadAnsiLeadBytes(LeadByteTable* table)
{
    FillSingleByteLeadBytes(table);
    CPINFO info;
    if (!GetCPInfo(CP_ACP, &info))
        return; // treated as a single-byte page: every byte stands for itself
    // The ranges come in pairs and end with a pair of zeros.
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
        for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b)
            table->isLead[b] = true;
    }
}
