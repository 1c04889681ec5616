/*
 * Runs ParseCheckerOptions over a table of argument lists and compares the six flags and the
 * unknown pointer of the result. Each row is turned into an argc and argv pair like the one main
 * receives, with a program name in front.
 */
#include "checker_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ParseCheckerOptions, KnowsEachOptionExactlyAndNamesTheFirstUnknownOne)
{
    // A match has to be exact: another case, a single dash or the Windows style /? counts as
    // unknown. Flags seen before the unknown argument stay set, as the row with "--json", "x", "y"
    // shows.
    const struct {
        std::vector<const char*> args;
        bool json, sendTest, makeDefault, defaultApps, help, sendOnly;
        // Null when the arguments are all known. An empty argument is itself unknown and gives "",
        // which is not the same as null.
        const char* unknown;
    } cases[] = {
        {{}, false, false, false, false, false, false, nullptr},
        {{"--json"}, true, false, false, false, false, false, nullptr},
        {{"--send-test", "--json"}, true, true, false, false, false, false, nullptr},
        {{"--make-default"}, false, false, true, false, false, false, nullptr},
        {{"--default-apps"}, false, false, false, true, false, false, nullptr},
        {{"--help"}, false, false, false, false, true, false, nullptr},
        {{"--send-only"}, false, false, false, false, false, true, nullptr},
        {{"--JSON"}, false, false, false, false, false, false, "--JSON"},
        {{"-json"}, false, false, false, false, false, false, "-json"},
        {{"/?"}, false, false, false, false, false, false, "/?"},
        {{"--json", "x", "y"}, true, false, false, false, false, false, "x"},
        {{""}, false, false, false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        // Slot 0 is the program's name, which must not be reported as unknown. The vector has no
        // null at its end, so the parser has to go by argc.
        std::vector<char*> argv = {const_cast<char*>("VantrelCheck.exe")};
        for (const char* arg : c.args)
            argv.push_back(const_cast<char*>(arg));
        // data() is taken after the last push_back, since growing the vector can move its
        // elements.
        const CheckerOptions options = ParseCheckerOptions(static_cast<int>(argv.size()), argv.data());
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(options.json, c.json) << shown;
        EXPECT_EQ(options.sendTest, c.sendTest) << shown;
        EXPECT_EQ(options.makeDefault, c.makeDefault) << shown;
        EXPECT_EQ(options.defaultApps, c.defaultApps) << shown;
        EXPECT_EQ(options.help, c.help) << shown;
        EXPECT_EQ(options.sendOnly, c.sendOnly) << shown;
        // Null is turned into a visible word first, because building a std::string from a null
        // pointer is undefined.
        EXPECT_EQ(std::string(options.unknown != nullptr ? options.unknown : "(null)"),
                  std::string(c.unknown != nullptr ? c.unknown : "(null)")) << shown;
    }
}
