// ProgramPath from any command line: the first word without its quotes, never reaching outside the
// line, never ending on a trail byte, and for a quoted word ending where the start-up's text begins.
#include "command_line_rules.h"
#include "fuzz_input.h"

#include <string>

namespace {

// The argument-0 rule written out again on indexes: the span's offset and length.
void ExpectedWord(const char* line, const LeadByteTable* leads, size_t* start, size_t* length)
{
    const bool quoted = line[0] == '"';
    size_t at = quoted ? 1 : 0;
    *start = at;
    while (line[at] != '\0' && (quoted ? line[at] != '"' : line[at] != ' ' && line[at] != '\t'))
        at += CharWidth(leads, line + at);
    *length = at - *start;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const char* line = TakeText(&input);

    const TextSpan word = FindProgramPath(line, &leads);
    size_t start = 0;
    size_t length = 0;
    ExpectedWord(line, &leads, &start, &length);
    REQUIRE(word.start == line + start);
    REQUIRE(word.length == length);
    REQUIRE(start + length <= strlen(line));
    if (line[0] == '\0')
        REQUIRE(word.length == 0); // the caller then asks the platform for the executable's name

    // For a quoted word both rules stop at the same quote, so the text starts right after it.
    if (line[0] == '"') {
        const char* after = line + 1 + word.length;
        if (*after == '"')
            ++after;
        while (*after != '\0' && static_cast<unsigned char>(*after) <= 0x20)
            ++after;
        REQUIRE(CommandLineText(line, &leads) == after);
    }

    const TextSpan none = FindProgramPath(nullptr, &leads);
    REQUIRE(none.start != nullptr && none.length == 0);
    return 0;
}
