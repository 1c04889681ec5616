// Both rules by which a program's name is found, on one command line whose bytes the creator of the
// process chose freely. Checked by what must hold of them, not by the rules written out again.
//
// The start-up rule (CommandLineText, the text WinMain works on): it is a suffix of the line that
// starts at no byte up to 0x20, what it skips is the program's name as the runtime reads one
// argument, the wide scanner agrees where no lead byte is in play, and a link handed over by the
// registered command arrives as the slash and the link.
//
// The argv[0] rule (FindProgramPath): the first word without its quotes, never reaching outside the
// line, never ending on a trail byte, stopped only by what stops argument 0, the same word the
// runtime's argument splitting gives wherever the two rules cannot differ, and for a quoted word
// ending where the start-up's text begins.
#include "argument_split.h"
#include "command_line_rules.h"
#include "fuzz_input.h"

#include <string>

namespace {

void CheckStartUpRule(const char* line, size_t lineLength, const LeadByteTable* leads)
{
    const char* text = CommandLineText(line, leads);
    REQUIRE(text >= line && text <= line + lineLength); // a suffix of the line itself
    const unsigned char first = static_cast<unsigned char>(text[0]);
    REQUIRE(first == 0 || first > 0x20); // no leading blank or control byte reaches the option test
    REQUIRE(*CommandLineText(nullptr, leads) == '\0');
    // Within the line, the text follows the name's closing quote or the bytes up to 0x20 after it.
    if (text != line && *text != '\0')
        REQUIRE(text[-1] == '"' || static_cast<unsigned char>(text[-1]) <= 0x20);

    // The skipped name, without the bytes up to 0x20 after it, is one argument to the runtime: no
    // part of the name can reach the text as an option of its own. A line that starts with such a
    // byte has no name at all.
    std::string name(line, static_cast<size_t>(text - line));
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 0x20)
        name.pop_back();
    const size_t argumentCount = SplitArguments(name.c_str(), leads).size();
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
}

void CheckArgv0Rule(const char* line, size_t lineLength, const LeadByteTable* leads)
{
    const TextSpan word = FindProgramPath(line, leads);
    const bool quoted = line[0] == '"';
    REQUIRE(word.start == line + (quoted ? 1 : 0));
    REQUIRE(word.start + word.length <= line + lineLength);
    if (line[0] == '\0')
        REQUIRE(word.length == 0); // the caller then asks the platform for the executable's name

    // Character by character from its start, the word ends on a character's end: never between a
    // lead byte and its trail byte. None of its characters stops argument 0, and the byte after it does.
    const char* stops = quoted ? "\"" : " \t";
    const char* end = word.start + word.length;
    bool stopInside = false;
    bool escapeInside = false; // a backslash or a quote, which the runtime's splitting reads otherwise
    const char* at = word.start;
    while (at < end) {
        const size_t width = CharWidth(leads, at);
        if (width == 1) {
            stopInside = stopInside || strchr(stops, *at) != nullptr;
            escapeInside = escapeInside || *at == '\\' || *at == '"';
        }
        at += width;
    }
    REQUIRE(at == end);
    REQUIRE(!stopInside);
    REQUIRE(*end == '\0' || strchr(stops, *end) != nullptr);

    // Where the two rules cannot differ, the runtime's splitting of the line gives the very same first
    // argument: no backslash or inner quote, no blank or tab before the word, and no quoted word
    // running on after its closing quote.
    const bool runsOn = quoted && *end == '"' && end[1] != '\0' && end[1] != ' ' && end[1] != '\t';
    if (line[0] != ' ' && line[0] != '\t' && line[0] != '\0' && !runsOn && !escapeInside) {
        const std::vector<std::string> arguments = SplitArguments(line, leads);
        REQUIRE(!arguments.empty() && arguments[0] == std::string(word.start, word.length));
    }

    // For a quoted word both rules stop at the same quote, so the text starts right after it.
    if (quoted) {
        const char* next = line + 1 + word.length;
        if (*next == '"')
            ++next;
        while (*next != '\0' && static_cast<unsigned char>(*next) <= 0x20)
            ++next;
        REQUIRE(CommandLineText(line, leads) == next);
    }

    const TextSpan none = FindProgramPath(nullptr, leads);
    REQUIRE(none.start != nullptr && none.length == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const char* line = TakeText(&input);
    const size_t lineLength = strlen(line);
    CheckStartUpRule(line, lineLength, &leads);
    CheckArgv0Rule(line, lineLength, &leads);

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
