// The staged name of a Unicode attachment: the caller's UTF-16 file name and path narrowed to the
// code page with "_" for what the page lacks, then the safe-name rules. The code page is made up
// by the input, lying forms (best-fit look-alikes, bytes that read back as another character, lone
// lead bytes, NULs) included. Whatever it offers, narrowing never makes a separator, quote or other
// reserved byte that the caller's text did not hold, and the staged name never holds one, never
// holds a lead byte without its trail byte, and is never only dots and blanks.
#include "fuzz_input.h"
#include "narrow_text.h"
#include "safe_file_name.h"

#include <map>
#include <string>
#include <vector>

namespace {

const char kReserved[] = "<>\"|?*\\/:"
                         "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                         "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";

struct Page {
    std::map<std::u16string, std::string> encode;
    std::map<std::string, std::u16string> decode;
};

size_t Encode(void* context, const char16_t* units, size_t count, char* bytes, size_t capacity)
{
    const Page* p = static_cast<const Page*>(context);
    auto it = p->encode.find(std::u16string(units, count));
    if (it == p->encode.end() || it->second.size() > capacity)
        return 0;
    memcpy(bytes, it->second.data(), it->second.size());
    return it->second.size();
}

size_t Decode(void* context, const char* bytes, size_t count, char16_t* units, size_t capacity)
{
    const Page* p = static_cast<const Page*>(context);
    auto it = p->decode.find(std::string(bytes, count));
    if (it == p->decode.end() || it->second.size() > capacity)
        return 0;
    memcpy(units, it->second.data(), it->second.size() * sizeof(char16_t));
    return it->second.size();
}

// Units from the input's byte pairs up to a pair of zeros; the characters the page is built from
// are drawn from a few, so that texts and page meet often.
std::u16string TakeWideText(FuzzInput* input, const std::vector<char16_t>& alphabet)
{
    std::u16string text;
    for (;;) {
        const uint8_t a = TakeByte(input);
        const uint8_t b = TakeByte(input);
        if ((a == 0 && b == 0) || text.size() > 300)
            return text;
        text += a == 0xFF ? static_cast<char16_t>(b) : a < 0x80 && b == 0 ? static_cast<char16_t>(a)
                                                                           : alphabet[(a ^ b) % alphabet.size()];
    }
}

// The single-byte characters of text, read as the file system reads a name, that are in bytes.
size_t CountReserved(const LeadByteTable* leads, const char* text)
{
    size_t count = 0;
    for (const char* at = text; *at != '\0'; at += NameCharWidth(leads, at)) {
        if (NameCharWidth(leads, at) == 1 && strchr(kReserved, *at) != nullptr)
            ++count;
    }
    return count;
}

size_t CountReservedUnits(const std::u16string& text)
{
    size_t count = 0;
    for (char16_t u : text)
        count += u != 0 && u < 0x80 && strchr(kReserved, static_cast<char>(u)) != nullptr;
    return count;
}

std::string Narrowed(const std::u16string& text, const CodePage* page)
{
    std::vector<char> bytes(NarrowCapacity(text.size()));
    NarrowText(text.data(), text.size(), page, '_', bytes.data());
    return bytes.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const std::vector<char16_t> alphabet = {0x00E9, 0x03A9, 0x041E, 0x65E5, 0x8868, 0xFF02, 0xFF0F,
                                            0xFF3C, 0xD83D, 0xDE00, 0x2024, 0x00A0, 0x3000};
    Page page;
    const uint8_t entries = TakeByte(&input) % 12;
    for (uint8_t e = 0; e < entries; ++e) {
        std::u16string character(1, alphabet[TakeByte(&input) % alphabet.size()]);
        if (character[0] == 0xD83D)
            character += static_cast<char16_t>(0xDE00);
        std::string bytes;
        for (uint8_t n = TakeByte(&input) % 5; n > 0; --n)
            bytes += static_cast<char>(TakeByte(&input));
        // Read back as itself, or, now and then, as the input says.
        const uint8_t back = TakeByte(&input);
        page.encode[character] = bytes;
        page.decode[bytes] = back < 0xC0 ? character : std::u16string(1, static_cast<char16_t>(back & 0x7F));
    }
    const CodePage codePage = {&page, Encode, Decode, nullptr, &leads};
    const std::u16string fileName = TakeWideText(&input, alphabet);
    const std::u16string pathName = TakeWideText(&input, alphabet);
    const bool nullFile = (TakeByte(&input) & 1) != 0;

    const std::string narrowFile = Narrowed(fileName, &codePage);
    const std::string narrowPath = Narrowed(pathName, &codePage);
    REQUIRE(narrowFile.size() <= 2 * fileName.size());
    REQUIRE(CountReserved(&leads, narrowFile.c_str()) <= CountReservedUnits(fileName));
    REQUIRE(CountReserved(&leads, narrowPath.c_str()) <= CountReservedUnits(pathName));

    char name[260];
    if (!ReduceToSafeFileName(nullFile ? nullptr : narrowFile.c_str(), narrowPath.c_str(), &leads, name, sizeof name))
        return 0; // too long for the staging's buffer: the send reports it
    REQUIRE(CountReserved(&leads, name) == 0);
    for (const char* at = name; *at != '\0'; at += NameCharWidth(&leads, at))
        REQUIRE(!(NameCharWidth(&leads, at) == 1 && IsLeadByte(&leads, static_cast<unsigned char>(*at))));
    REQUIRE(name[strspn(name, ". ")] != '\0');
    const size_t length = strlen(name);
    REQUIRE(name[length - 1] != '.' && name[length - 1] != ' '); // the platform would drop them
    return 0;
}
