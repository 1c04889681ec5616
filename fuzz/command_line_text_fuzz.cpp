// The text WinMain works on, taken from a command line whose bytes the creator of the process chose
// freely: it must be exactly what the start-up rule leaves after the program's name, and a link
// handed over by the registered command must arrive as the slash and the link.
#include "command_line_rules.h"
#include "fuzz_input.h"

#include <string>

namespace {

// The start-up rule written out again on indexes.
size_t ExpectedTextStart(const char* line, const LeadByteTable* leads)
{
    size_t at = 0;
    if (line[0] == '"') {
        at = 1;
        while (line[at] != '\0' && line[at] != '"')
            at += CharWidth(leads, line + at);
        if (line[at] == '"')
            ++at;
    } else {
        while (static_cast<unsigned char>(line[at]) > 0x20)
            ++at;
    }
    while (line[at] != '\0' && static_cast<unsigned char>(line[at]) <= 0x20)
        ++at;
    return at;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const char* line = TakeText(&input);

    const char* text = CommandLineText(line, &leads);
    REQUIRE(text == line + ExpectedTextStart(line, &leads));
    const unsigned char first = static_cast<unsigned char>(text[0]);
    REQUIRE(first == 0 || first > 0x20); // no leading blank or control byte reaches the option test
    REQUIRE(*CommandLineText(nullptr, &leads) == '\0');

    // The registered command: the program's path quoted, a blank, a slash and the link. A path
    // holds no quote, and the platform gives whole characters, so it never ends in a lone lead byte.
    const char* path = TakeText(&input);
    const char* link = TakeText(&input);
    if (!HasSingleByteChar(&leads, path, "\"") && !EndsInLoneLeadByte(&leads, path) &&
        static_cast<unsigned char>(link[0]) > 0x20) {
        const std::string command = std::string("\"") + path + "\" /" + link;
        REQUIRE(std::string(CommandLineText(command.c_str(), &leads)) == std::string("/") + link);
    }
    return 0;
}
