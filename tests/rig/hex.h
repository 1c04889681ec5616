// Bytes as hexadecimal digits: how the stand-in's log carries texts, and how tests show bytes that
// may not print. Header-only, so that the stand-in, which links nothing of the rig, shares it.
#pragma once

#include <string>

inline std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}
