// The port names' superscript digits as the ANSI code page spells them: single bytes in 1252,
// other bytes or none at all elsewhere. Only an exact spelling counts: a best-fit "1" for "¹" would
// make COM1 of every plain COM1, and that one is a device already.
#include "ansi_superscripts.h"

#include "ansi_code_page.h"

void LoadAnsiSuperscripts(SuperscriptSpellings* spellings)
{
    static const char16_t kSuperscripts[kSuperscriptCount] = {0x00B9, 0x00B2, 0x00B3};
    LeadByteTable leadBytes;
    CodePage page;
    LoadAnsiCodePage(&page, &leadBytes);
    for (size_t i = 0; i < kSuperscriptCount; ++i)
        spellings->length[i] = static_cast<unsigned char>(
            SpellExactly(&page, &kSuperscripts[i], 1, spellings->bytes[i], sizeof spellings->bytes[i]));
}
