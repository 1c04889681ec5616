/*
 * Sets the flag of each argument that equals an option name exactly, case included; the order and
 * repeats of options make no difference.
 */
#include "checker_options.h"

#include <string.h>

CheckerOptions ParseCheckerOptions(int argc, char* const* argv)
{
    CheckerOptions options = {false, false, false, false, false, false, nullptr};
    const struct {
        const char* name;
        bool CheckerOptions::*flag;
    } kOptions[] = {
        {"--json", &CheckerOptions::json},
        {"--send-test", &CheckerOptions::sendTest},
        {"--make-default", &CheckerOptions::makeDefault},
        {"--default-apps", &CheckerOptions::defaultApps},
        {"--help", &CheckerOptions::help},
        {"--send-only", &CheckerOptions::sendOnly},
    };
    for (int i = 1; i < argc; ++i) {
        bool known = false;
        for (const auto& option : kOptions) {
            if (argv[i] != nullptr && strcmp(argv[i], option.name) == 0) {
                options.*option.flag = true;
                known = true;
            }
        }
        // Parsing goes on past an unknown argument, but the first one is kept. It points into
        // argv, which must outlive the result; a null argument is kept as "" so that unknown still
        // reads as non-null.
        if (!known && options.unknown == nullptr)
            options.unknown = argv[i] != nullptr ? argv[i] : "";
    }
    return options;
}
