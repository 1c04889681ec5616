// The diagnostic line for any subject a caller's path or name can bring, under either kind of code
// page and in any room: the line fits, keeps its source, step and code whole, and its subject holds
// no control byte (so no CR or LF forges a second line) and ends on a whole character.
#include "diagnostic_line.h"
#include "fuzz_input.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const size_t capacity = static_cast<size_t>(TakeByte(&input)) * 5 % (kDiagnosticLineCapacity + 1);
    const unsigned long error = TakeWord(&input);
    const char* subject = TakeText(&input);

    char* line = TakeBuffer(&input, capacity == 0 ? 1 : capacity);
    const bool formatted = FormatDiagnosticLine(line, capacity, "ostrimo", "CopyFileA", subject, error, &leads);
    const std::string code = ": error " + std::to_string(error);
    const std::string head = "ostrimo: CopyFileA";
    if (!formatted) {
        REQUIRE(capacity == 0 || line[0] == '\0');
        REQUIRE(capacity <= head.size() + code.size());
        return 0;
    }
    const std::string text = line;
    REQUIRE(text.size() < capacity);
    REQUIRE(text.compare(0, head.size(), head) == 0);
    REQUIRE(text.size() >= head.size() + code.size());
    REQUIRE(text.compare(text.size() - code.size(), code.size(), code) == 0);
    std::string shown = text.substr(head.size(), text.size() - head.size() - code.size());
    if (shown.empty())
        return 0;
    REQUIRE(shown[0] == ' ');
    shown = shown.substr(1);
    for (char c : shown)
        REQUIRE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    // The whole subject, or a head of it and the cut mark.
    std::string safe = subject;
    for (char& c : safe) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    if (shown != safe && shown != safe.substr(0, safe.size() - 1)) {
        REQUIRE(shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0);
        shown = shown.substr(0, shown.size() - 3);
        REQUIRE(safe.compare(0, shown.size(), shown) == 0);
    }
    REQUIRE(!EndsInLoneLeadByte(&leads, shown.c_str()));
    return 0;
}
