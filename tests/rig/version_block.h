// One check of a binary's version resource, so that the program's and the library's tests read the
// block the same way: the fixed part, the one translation (Japanese, Unicode) and the string table.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

struct ExpectedVersionBlock {
    DWORD version[4]; // file and product version alike
    DWORD fileType;   // VFT_APP or VFT_DLL
    // Every value of the "041104b0" table but FileVersion and ProductVersion, which are the version's
    // "a, b, c, d".
    std::vector<std::pair<std::string, std::string>> strings;
};

// Adds a test failure for each difference.
void ExpectVersionBlock(const std::string& path, const ExpectedVersionBlock& expected);
