// The port names' superscript digits as the ANSI code page spells them: single bytes in 1252,
// other bytes or none at all elsewhere. Only an exact spelling counts: a best-fit "1" for "¹" would
// make COM1 of every plain COM1, and that one is a device already.
#include "ansi_superscripts.h"

#include <windows.h>

void LoadAnsiSuperscripts(SuperscriptSpellings* spellings)
{
    static const WCHAR kSuperscripts[kSuperscriptCount] = {0x00B9, 0x00B2, 0x00B3};
    for (size_t i = 0; i < kSuperscriptCount; ++i) {
        spellings->length[i] = 0;
        char bytes[sizeof spellings->bytes[i]];
        BOOL usedDefault = FALSE;
        int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &kSuperscripts[i], 1, bytes, sizeof bytes,
                                         nullptr, &usedDefault);
        if (length <= 0 || usedDefault)
            continue;
        // And back: the bytes must read as that very character again.
        WCHAR back[2] = {};
        if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, length, back, 2) != 1 || back[0] != kSuperscripts[i])
            continue;
        CopyMemory(spellings->bytes[i], bytes, static_cast<size_t>(length));
        spellings->length[i] = static_cast<unsigned char>(length);
    }
}
