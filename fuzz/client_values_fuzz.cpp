// The registry values built from ProgramPath, for any command line: each is exactly its format or
// refused with an empty text, never written past its buffer, and the registered commands, run by the
// shell, give Vantrel back the same program path and the link's slash.
#include "client_values.h"
#include "command_line_rules.h"
#include "fuzz_input.h"

#include <string>

namespace {

// The three values of the entry that carry the program's path, as registration writes them.
const char* const kPatterns[] = {"{program},-101", "\"{program}\" /%1", "\"{program}\""};

std::string ExpectedValue(const char* pattern, const std::string& path)
{
    std::string value = pattern;
    const size_t at = value.find("{program}");
    return value.replace(at, 9, path);
}

// Formats into an exactly sized block and checks the result against the format; true when it fit.
bool CheckValue(FuzzInput* input, const char* pattern, const std::string& path, size_t capacity, std::string* value)
{
    char* buffer = TakeBuffer(input, capacity);
    size_t length = 12345;
    const bool fits = FormatClientValue(pattern, {path.data(), path.size()}, {"L", 1}, buffer, capacity, &length);
    const std::string expected = ExpectedValue(pattern, path);
    REQUIRE(fits == (expected.size() + 1 <= capacity));
    if (fits) {
        REQUIRE(length == expected.size());
        REQUIRE(memcmp(buffer, expected.c_str(), expected.size() + 1) == 0);
        *value = expected;
    } else {
        REQUIRE(length == 0);
        REQUIRE(capacity == 0 || buffer[0] == '\0');
    }
    return fits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const size_t smallCapacity = TakeByte(&input);
    const char* line = TakeText(&input);
    const TextSpan word = FindProgramPath(line, &leads);
    const std::string path(word.start, word.length);

    std::string values[3];
    bool allFit = true;
    for (int i = 0; i < 3; ++i) {
        allFit = CheckValue(&input, kPatterns[i], path, CLIENT_VALUE_CAPACITY, &values[i]) && allFit;
        std::string ignored;
        CheckValue(&input, kPatterns[i], path, smallCapacity, &ignored);
    }
    REQUIRE(ProgramPathFitsClientValues(path.size()) == allFit);

    // A real program path holds no quote and ends in a whole character.
    if (allFit && !HasSingleByteChar(&leads, path.c_str(), "\"") && !EndsInLoneLeadByte(&leads, path.c_str())) {
        for (int i = 1; i < 3; ++i) {
            const TextSpan back = FindProgramPath(values[i].c_str(), &leads);
            REQUIRE(std::string(back.start, back.length) == path);
        }
        REQUIRE(std::string(CommandLineText(values[1].c_str(), &leads)) == "/%1");
        REQUIRE(*CommandLineText(values[2].c_str(), &leads) == '\0');
    }
    return 0;
}
