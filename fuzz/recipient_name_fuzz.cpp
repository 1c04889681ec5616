// The parse of any name that MAPIResolveName may be given, under either kind of code page: the
// record's texts are read only within the caller's text, lie within their one block, neither begins
// or ends with a blank nor ends in a lead byte without its trail byte, and an address that the parse
// recognised holds no blank, no "," or ";" and its "SMTP:" once.
#include "fuzz_input.h"
#include "recipient_name.h"

#include <string>
#include <vector>

namespace {

bool Within(const char* piece, size_t length, const char* text, size_t textLength)
{
    return piece >= text && piece + length <= text + textLength;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const char* text = TakeText(&input);
    const size_t length = strlen(text);

    bool onlyBlanks = true;
    for (const char* at = text; *at != '\0'; at += NameCharWidth(&leads, at)) {
        const unsigned char c = static_cast<unsigned char>(*at);
        const bool wideSpace = NameCharWidth(&leads, at) == 2 && c == 0x81 && at[1] == 0x40 && leads.isLead[0x81];
        const bool lone = NameCharWidth(&leads, at) == 1 && IsLeadByte(&leads, c);
        if (!(c <= 0x20 || c == 0x7F || wideSpace || lone))
            onlyBlanks = false;
    }

    ParsedName parsed;
    const bool resolved = ParseRecipientName(text, &leads, &parsed);
    REQUIRE(resolved == !onlyBlanks);
    if (!resolved)
        return 0;
    REQUIRE(Within(parsed.name, parsed.nameLength, text, length));
    REQUIRE(Within(parsed.address, parsed.addressLength, text, length));
    REQUIRE(parsed.nameLength != 0);

    size_t bytes = 0;
    REQUIRE(RecipientBlockBytes(&parsed, &bytes));
    std::vector<uintptr_t> block(bytes / sizeof(uintptr_t) + 1);
    char* begin = reinterpret_cast<char*>(block.data());
    MapiRecipDesc* recip = FillRecipientBlock(begin, &parsed, &leads);
    const std::string name = recip->lpszName;
    const std::string address = recip->lpszAddress;
    REQUIRE(recip->lpszAddress + address.size() + 1 <= begin + bytes);
    REQUIRE(recip->ulRecipClass == MAPI_TO && recip->lpEntryID == nullptr && recip->ulEIDSize == 0);

    for (const std::string* piece : {&name, &address}) {
        REQUIRE(!piece->empty() && static_cast<unsigned char>((*piece)[0]) > 0x20);
        const char* last = piece->c_str();
        for (const char* at = last; *at != '\0'; at += NameCharWidth(&leads, at))
            last = at;
        REQUIRE(NameCharWidth(&leads, last) == 2 || (static_cast<unsigned char>(*last) > 0x20 && *last != 0x7F));
        REQUIRE(!EndsInLoneLeadByte(&leads, piece->c_str()));
    }
    if (parsed.form == NameForm::Other) {
        REQUIRE(name == std::string(parsed.name, parsed.nameLength) && address == name);
        REQUIRE(strstr(text, name.c_str()) != nullptr);
        return 0;
    }
    // A display name's quotes are gone; a name that is the address keeps the address's bytes.
    if (parsed.form == NameForm::DisplayAndAddress && parsed.name != parsed.address)
        REQUIRE(!HasSingleByteChar(&leads, name.c_str(), "\"", NameCharWidth));
    REQUIRE(address.compare(0, 5, "SMTP:") == 0);
    const std::string bare = address.substr(5);
    REQUIRE(!bare.empty());
    for (char c : bare)
        REQUIRE(static_cast<unsigned char>(c) > 0x20);
    REQUIRE(!HasSingleByteChar(&leads, bare.c_str(), "<>,;", NameCharWidth));
    REQUIRE(bare.compare(0, 5, "SMTP:") != 0 && bare.compare(0, 5, "smtp:") != 0);
    // One "@" of its own, with text on both sides.
    size_t ats = 0;
    for (const char* at = bare.c_str(); *at != '\0'; at += NameCharWidth(&leads, at)) {
        if (NameCharWidth(&leads, at) == 1 && *at == '@') {
            ++ats;
            REQUIRE(at != bare.c_str() && at[1] != '\0');
        }
    }
    REQUIRE(ats == 1);
    if (parsed.form == NameForm::Address)
        REQUIRE(name == bare);
    return 0;
}
