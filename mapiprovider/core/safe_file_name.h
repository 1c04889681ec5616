// The name a staged copy bears. A caller's lpszFileName may carry folders, a drive, bytes the file
// system refuses or a device name; reduced here to a plain name, so that every copy lies in the
// staging folder itself.
#pragma once
#include "code_page.h"
#include "lead_bytes.h"

#include <stddef.h>

// How the ANSI code page spells the superscripts one, two and three (U+00B9, U+00B2, U+00B3) that
// also name serial and parallel ports; length 0 for one the code page cannot spell exactly. Taken
// from the code page's own conversion, so that device names are compared as characters.
constexpr size_t kSuperscriptCount = 3;
struct SuperscriptSpellings {
    char bytes[kSuperscriptCount][kCodePageCharBytes];
    unsigned char length[kSuperscriptCount];
};

// Only exact spellings count: a best-fit "1" for "¹" would make COM1 of every plain COM1, and that
// one is a device already.
void SpellSuperscripts(const CodePage* page, SuperscriptSpellings* spellings);

// The last component of fileName (after its last "\", "/" or ":", lead bytes taking their trail
// byte), with < > : " / \ | ? *, 0x01-0x1F and a lead byte without its trail byte made "_", a
// device name given a leading "_", and a "_" after a last character whose trail byte is 0x5C. Its
// trailing dots and blanks are removed first; when nothing is left (empty, ".", "..", ". ."), it
// falls back to pathName's last component, likewise trimmed, then to "attachment". Either text may be null; without superscripts only the digits 0-9 name ports.
// False when the name and its NUL do not fit in capacity.
bool ReduceToSafeFileName(const char* fileName, const char* pathName, const LeadByteTable* leadBytes,
                          char* buffer, size_t capacity, const SuperscriptSpellings* superscripts = nullptr);
