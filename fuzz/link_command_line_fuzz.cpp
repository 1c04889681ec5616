// The link form of Corvenu's command line, from a web page's link and a folder text from the
// registry: behind the program path nothing may split or reshape the argument, Corvenu must unescape
// it to what the link itself unescapes to, and the size rule must cover every byte written.
#include "argument_split.h"
#include "fuzz_input.h"
#include "link_command_line.h"
#include "heap_bytes.h"

#include <string>

namespace {

const char kSuffix[] = "\\corvenu.exe ";
const size_t kSuffixLength = sizeof kSuffix - 1;

// Bytes that end an argument, open a quote or are controls a shell or a runtime may act on.
bool SplitsArguments(unsigned char byte)
{
    return (byte >= 0x01 && byte <= 0x20) || byte == '"' || byte == 0x7F;
}

bool EscapedOnPurpose(unsigned char byte)
{
    return SplitsArguments(byte) || byte == '#';
}

std::string Escaped(const char* link)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(link); *at != 0; ++at) {
        if (EscapedOnPurpose(*at)) {
            out += '%';
            out += kHex[*at >> 4];
            out += kHex[*at & 0x0F];
        } else {
            out += static_cast<char>(*at);
        }
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// What a mail client makes of a mailto text: every "%XX" one byte.
std::string Unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

size_t LinkCost(const char* link)
{
    size_t cost = 0;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(link); *at != 0; ++at)
        cost += EscapedOnPurpose(*at) ? 3 : 1;
    return cost;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const uint8_t countChoice = TakeByte(&input);
    const uint8_t countExtra = TakeByte(&input);
    const bool failing = PickAllocationFailure(&input);
    const char* folder = TakeText(&input);
    const char* link = TakeText(&input);
    const size_t folderLength = strlen(folder);
    const size_t linkCost = LinkCost(link);

    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(link); *at != 0; ++at)
        REQUIRE(IsEscapedLinkByte(*at) == EscapedOnPurpose(*at));

    // The lookup's byte count is the stored size: the text with its NUL, without it, or more when
    // the value holds bytes after its first NUL. Below the text's length is outside the contract,
    // and the build must refuse rather than overrun.
    unsigned long byteCount = folderLength + 1;
    switch (countChoice % 4) {
    case 1: byteCount = folderLength; break;
    case 2: byteCount = folderLength + 1 + countExtra; break;
    case 3: byteCount = countExtra; break;
    }
    const size_t expectedSize = byteCount + 30 + linkCost;
    REQUIRE(LinkCommandLineSize(byteCount, link) == expectedSize);

    const size_t live = LiveAllocations();
    char* line = BuildLinkCommandLine(folder, byteCount, link);
    FailAllocationsFrom(0);
    const size_t needed = folderLength + kSuffixLength + linkCost + 1;
    if (line == nullptr) {
        REQUIRE(failing || needed > expectedSize);
    } else {
        REQUIRE(needed <= expectedSize); // the block is exactly expectedSize bytes: ASan sees the rest
        REQUIRE(strlen(line) + 1 == needed);
        REQUIRE(memcmp(line, folder, folderLength) == 0);
        REQUIRE(memcmp(line + folderLength, kSuffix, kSuffixLength) == 0);
        const char* tail = line + folderLength + kSuffixLength;
        for (const unsigned char* at = reinterpret_cast<const unsigned char*>(tail); *at != 0; ++at)
            REQUIRE(!SplitsArguments(*at));
        REQUIRE(std::string(tail) == Escaped(link));
        // A percent sign is passed on as it is, so the link and the argument unescape alike.
        REQUIRE(Unescaped(tail) == Unescaped(link));
        const std::vector<std::string> arguments = SplitArguments(tail, &leads);
        REQUIRE(tail[0] == '\0' ? arguments.empty() : arguments.size() == 1 && arguments[0] == tail);
        FreeBytes(line);
    }
    REQUIRE(LiveAllocations() == live);

    // Byte counts near the top of size_t: the size is refused, never wrapped.
    const unsigned long huge = static_cast<unsigned long>(SIZE_MAX - 30 - linkCost) + (countExtra % 5) - 2;
    const size_t hugeSize = LinkCommandLineSize(huge, link);
    REQUIRE(countExtra % 5 > 2 ? hugeSize == 0 : hugeSize == huge + 30 + linkCost);
    if (hugeSize == 0)
        REQUIRE(BuildLinkCommandLine(folder, huge, link) == nullptr);
    return 0;
}
