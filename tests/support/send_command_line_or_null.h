// The send command line, or null for either failure: for the tests and fuzz targets that ask only
// whether a line was built, and what it holds.
#pragma once
#include "send_command_line.h"

#include <stdint.h>

inline char* BuildSendCommandLine(const char* installFolder, const char* handOffPath, char* const* stagedPaths,
                                  uint32_t stagedCount)
{
    char* line = nullptr;
    (void)BuildSendCommandLine(installFolder, handOffPath, stagedPaths, stagedCount, &line);
    return line;
}
