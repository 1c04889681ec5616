// Which of its three actions a run of Vantrel takes, decided by the command-line text alone.
#pragma once

enum class VantrelAction {
    Register,   // the text begins with "-install", letters compared case-blind
    Unregister, // the text begins with "-uninstall"
    HandLink,   // anything else is taken as a mailto link
};

// text is what CommandLineText gives: leading whitespace is already gone.
VantrelAction PickVantrelAction(const char* text);
