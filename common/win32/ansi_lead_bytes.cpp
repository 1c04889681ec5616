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
    // Only an exact double-byte spelling: a best-fit blank would already trim as one.
    char space[2];
    BOOL defaulted = FALSE;
    const wchar_t ideographicSpace = 0x3000;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &ideographicSpace, 1, space, sizeof space, nullptr,
                            &defaulted) == 2 &&
        !defaulted && table->isLead[static_cast<unsigned char>(space[0])]) {
        table->wideSpace[0] = static_cast<unsigned char>(space[0]);
        table->wideSpace[1] = static_cast<unsigned char>(space[1]);
    }
}
