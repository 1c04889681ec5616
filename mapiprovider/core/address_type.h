// The address type that Simple MAPI callers put in front of an Internet address, "SMTP:" in any case:
// the hand-off file writes an address without it, and a resolved name's address carries it once.
#pragma once
#include <stddef.h>

const char kSmtpAddressType[] = "SMTP:";
const size_t kSmtpAddressTypeLength = sizeof kSmtpAddressType - 1;

// True when the first length bytes of text begin with the type; a NUL ends the text early.
inline bool StartsWithSmtpType(const char* text, size_t length)
{
    if (length < kSmtpAddressTypeLength)
        return false;
    for (size_t i = 0; i < kSmtpAddressTypeLength; ++i) {
        char c = text[i]; // a shorter text stops at its NUL, which matches nothing
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != kSmtpAddressType[i])
            return false;
    }
    return true;
}
