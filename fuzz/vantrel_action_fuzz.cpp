// The option test on any text, alone and behind the start-up's text rule: only "-install" and
// "-uninstall" as prefixes, letters A-Z folded and no other byte, choose an action other than the link.
#include "command_line_rules.h"
#include "fuzz_input.h"
#include "vantrel_action.h"

namespace {

bool BeginsWithOption(const char* text, const char* option)
{
    for (size_t i = 0; option[i] != '\0'; ++i) {
        char byte = text[i];
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte + ('a' - 'A'));
        if (byte != option[i])
            return false; // also where the text ends first
    }
    return true;
}

VantrelAction ExpectedAction(const char* text)
{
    if (BeginsWithOption(text, "-install"))
        return VantrelAction::Register;
    if (BeginsWithOption(text, "-uninstall"))
        return VantrelAction::Unregister;
    return VantrelAction::HandLink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const char* text = TakeText(&input);
    REQUIRE(PickVantrelAction(text) == ExpectedAction(text));

    const char* line = TakeText(&input);
    const char* lineText = CommandLineText(line, &leads);
    REQUIRE(PickVantrelAction(lineText) == ExpectedAction(lineText));
    REQUIRE(PickVantrelAction(nullptr) == VantrelAction::HandLink);
    return 0;
}
