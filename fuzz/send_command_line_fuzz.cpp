// The send form of Corvenu's command line from any folder text, hand-off path and staged paths:
// exactly the program path, "/file:" with the quoted path or "/send:", and one quoted "/attach:" per
// staged path, in a block sized from the pieces (ASan sees any byte past it), and nothing left
// behind when memory cannot be had.
#include "corvenu.h"
#include "fuzz_input.h"
#include "heap_bytes.h"
#include "send_command_line_or_null.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    const uint8_t flags = TakeByte(&input);
    const uint32_t count = TakeByte(&input) % 17;
    const bool failing = PickAllocationFailure(&input);
    const char* folder = TakeText(&input);
    const char* handOffPath = TakeTextOrNull(&input, (flags & 1) != 0);
    std::unique_ptr<char*[]> staged(new char*[count]);
    for (uint32_t i = 0; i < count; ++i)
        staged[i] = TakeText(&input);

    std::string expected = std::string(folder) + CORVENU_EXECUTABLE_SUFFIX;
    expected += handOffPath != nullptr ? std::string(" /file:\"") + handOffPath + "\"" : std::string(" /send:");
    for (uint32_t i = 0; i < count; ++i)
        expected += std::string(" /attach:\"") + staged[i] + "\"";

    // The application name beside it must be the line's own program path.
    const size_t live = LiveAllocations();
    char* executable = BuildClientExecutable(folder);
    char* line = BuildSendCommandLine(folder, handOffPath, staged.get(), count);
    FailAllocationsFrom(0);
    REQUIRE(failing || (executable != nullptr && line != nullptr));
    if (executable != nullptr)
        REQUIRE(std::string(executable) == std::string(folder) + CORVENU_EXECUTABLE_SUFFIX);
    if (line != nullptr)
        REQUIRE(line == expected);
    FreeBytes(line);
    FreeBytes(executable);
    REQUIRE(LiveAllocations() == live);
    return 0;
}
