// The text WinMain works on, taken from a command line whose bytes the creator of the process chose
// freely. Checked by what must hold of it, not by the rule written out again: it is a suffix of the
// line that starts at no byte up to 0x20, what it skips is the program's name as the runtime reads
// one argument, the wide scanner agrees where no lead byte is in play, and a link handed over by the
// registered command arrives as the slash and the link.
#include "argument_split.h"
#include "command_line_rules.h"
#include "fuzz_input.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const char* line = TakeText(&input);
    const size_t lineLength = strlen(line);

    const char* text = CommandLineText(line, &leads);
    REQUIRE(text >= line && text <= line + lineLength); // a suffix of the line itself
    const unsigned char first = static_cast<unsigned char>(text[0]);
    REQUIRE(first == 0 || first > 0x20); // no leading blank or control byte reaches the option test
    REQUIRE(*CommandLineText(nullptr, &leads) == '\0');
    // Within the line, the text follows the name's closing quote or the bytes up to 0x20 after it.
    if (text != line && *text != '\0')
        REQUIRE(text[-1] == '"' || static_cast<unsigned char>(text[-1]) <= 0x20);

    // The skipped name, without the bytes up to 0x20 after it, is one argument to the runtime: no
    // part of the name can reach the text as an option of its own. A line that starts with such a
    // byte has no name at all.
    std::string name(line, static_cast<size_t>(text - line));
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 0x20)
        name.pop_back();
    const size_t argumentCount = SplitArguments(name.c_str(), &leads).size();
    if (line[0] == '"' || static_cast<unsigned char>(line[0]) > 0x20)
        REQUIRE(argumentCount == 1);
    else
        REQUIRE(name.empty());

    // With no lead bytes, the wide scanner reads the same line, byte for unit, to the same place.
    LeadByteTable single;
    FillSingleByteLeadBytes(&single);
    const std::u16string wide(reinterpret_cast<const unsigned char*>(line),
                              reinterpret_cast<const unsigned char*>(line) + lineLength);
    REQUIRE(WideCommandLineText(wide.c_str()) - wide.c_str() == CommandLineText(line, &single) - line);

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
