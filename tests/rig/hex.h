// Bytes as hexadecimal digits: how the stand-in's log carries texts, and how tests show bytes that
// may not print. Header-only, so that the stand-in, which links nothing of the rig, shares it; the
// digits come from the deliverables' own hex writer.
#pragma once
#include "text_buffer.h"

#include <string>

inline std::string Hex(const std::string& bytes)
{
    std::string hex;
    for (unsigned char c : bytes) {
        char digits[3];
        size_t used = 0;
        (void)AppendHex(digits, sizeof digits, &used, c, 2); // two digits and a NUL always fit
        hex.append(digits, used);
    }
    return hex;
}
