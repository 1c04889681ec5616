// Corvenu started the one way both deliverables start it, so that how its program is named and
// which handles it gets are decided in one place.
#pragma once
#include <windows.h>

// Starts executable with commandLine (which the platform may write to) in a window shown normally.
// Its process handle, which the caller closes, once it has started; null when it could not be.
HANDLE StartClientProcess(const char* executable, char* commandLine);
