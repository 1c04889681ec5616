// ProgramPath from any command line, checked by what must hold of it rather than by the rule written
// out again: the first word without its quotes, never reaching outside the line, never ending on a
// trail byte, stopped only by what stops argument 0, the same word the runtime's argument splitting
// gives wherever the two rules cannot differ, and for a quoted word ending where the start-up's text
// begins.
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

    const TextSpan word = FindProgramPath(line, &leads);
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
        const size_t width = CharWidth(&leads, at);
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
        const std::vector<std::string> arguments = SplitArguments(line, &leads);
        REQUIRE(!arguments.empty() && arguments[0] == std::string(word.start, word.length));
    }

    // For a quoted word both rules stop at the same quote, so the text starts right after it.
    if (quoted) {
        const char* next = line + 1 + word.length;
        if (*next == '"')
            ++next;
        while (*next != '\0' && static_cast<unsigned char>(*next) <= 0x20)
            ++next;
        REQUIRE(CommandLineText(line, &leads) == next);
    }

    const TextSpan none = FindProgramPath(nullptr, &leads);
    REQUIRE(none.start != nullptr && none.length == 0);
    return 0;
}
