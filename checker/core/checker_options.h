// The checker's command line, as the runtime splits it into arguments.
#pragma once

struct CheckerOptions {
    bool json;
    bool sendTest;
    bool makeDefault;
    bool defaultApps;
    bool help;
    // Run by the twin of the other bitness: only the send, its result as the exit code.
    bool sendOnly;
    const char* unknown; // the first argument that is no option; null when there is none
};

CheckerOptions ParseCheckerOptions(int argc, char* const* argv);
