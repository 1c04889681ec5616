// The link taken from the wide command line: whatever units a creator of the process put there, no
// character may reach Corvenu as a look-alike. Each character is either the code page's exact bytes
// for it or well-formed "%XX" of valid UTF-8 that decodes to that very character, the whole text is
// the characters' results side by side, and the program's name is skipped as the ANSI rule does.
#include "command_line_rules.h"
#include "fuzz_input.h"
#include "heap_bytes.h"
#include "wide_link_text.h"

#include <stdint.h>

#include <string>

namespace {

// A made-up code page: ASCII as itself, when chosen Latin-1 as itself, and when chosen the units
// U+3000-U+30FF as two bytes whose trail byte may be 0x5C.
struct Page {
    bool latin1;
    bool doubleByte;
};

size_t SpellFromPage(const char16_t* units, size_t unitCount, char* bytes, const Page* page)
{
    if (unitCount != 1)
        return 0;
    const char16_t unit = units[0];
    if (unit < 0x80 || (page->latin1 && unit >= 0xA0 && unit <= 0xFF)) {
        bytes[0] = static_cast<char>(unit);
        return 1;
    }
    if (page->doubleByte && unit >= 0x3000 && unit <= 0x30FF) {
        bytes[0] = static_cast<char>(0x81 + (unit >> 6 & 3));
        bytes[1] = static_cast<char>(0x40 + (unit & 0x3F));
        return 2;
    }
    return 0;
}

// The page as a CodePage: its encoder, and a decoder that reads each spelling back as its unit.
size_t Encode(void* context, const char16_t* units, size_t unitCount, char* bytes, size_t capacity)
{
    char spelled[2];
    const size_t count = SpellFromPage(units, unitCount, spelled, static_cast<const Page*>(context));
    if (count > capacity)
        return 0;
    memcpy(bytes, spelled, count);
    return count;
}

size_t Decode(void* context, const char* bytes, size_t byteCount, char16_t* units, size_t capacity)
{
    const Page* page = static_cast<const Page*>(context);
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    if (capacity == 0 || byteCount == 0)
        return 0;
    if (byteCount == 1 && (first < 0x80 || (page->latin1 && first >= 0xA0))) {
        units[0] = first;
        return 1;
    }
    const unsigned char trail = byteCount == 2 ? static_cast<unsigned char>(bytes[1]) : 0;
    if (page->doubleByte && byteCount == 2 && first >= 0x81 && first <= 0x84 && trail >= 0x40 && trail < 0x80) {
        units[0] = static_cast<char16_t>(0x3000 + ((first - 0x81) << 6) + (trail - 0x40));
        return 1;
    }
    return 0;
}

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1; // lowercase is not the form written
}

// The one code point that bytes spell as strict UTF-8 (shortest form, no surrogate, at most
// U+10FFFF), or -1.
long DecodeUtf8(const std::string& bytes)
{
    if (bytes.empty())
        return -1;
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    size_t length = first < 0x80 ? 1 : first >= 0xC2 && first <= 0xDF ? 2 : first >= 0xE0 && first <= 0xEF ? 3
                                   : first >= 0xF0 && first <= 0xF4 ? 4 : 0;
    if (length == 0 || bytes.size() != length)
        return -1;
    long point = length == 1 ? first : first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return -1;
        point = point << 6 | (next & 0x3F);
    }
    const long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return -1;
    return point;
}

std::string Converted(const char16_t* text, const CodePage* page)
{
    char* link = AnsiLinkText(text, page);
    REQUIRE(link != nullptr);
    const std::string result = link;
    FreeBytes(link);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    const uint8_t choice = TakeByte(&input);
    Page page = {(choice & 1) != 0, (choice & 2) != 0};
    const CodePage codePage = {&page, Encode, Decode, nullptr, nullptr};
    const bool failing = PickAllocationFailure(&input);

    // The rest as UTF-16 units, little end first, up to the first zero unit; exactly sized for ASan.
    std::u16string units;
    while (input.at + 1 < input.size) {
        const char16_t unit = static_cast<char16_t>(input.data[input.at] | input.data[input.at + 1] << 8);
        input.at += 2;
        if (unit == 0)
            break;
        units += unit;
    }
    std::unique_ptr<char16_t[]> text(new char16_t[units.size() + 1]);
    std::copy(units.begin(), units.end(), text.get());
    text[units.size()] = 0;

    char* whole = AnsiLinkText(text.get(), &codePage);
    FailAllocationsFrom(0);
    if (whole == nullptr) { // its one block, when the allocator fails from the first
        REQUIRE(failing);
        REQUIRE(LiveAllocations() == 0);
        return 0;
    }
    const std::string result = whole;
    FreeBytes(whole);

    // Character by character, each alone: the whole is their results side by side.
    std::string joined;
    bool ascii = true;
    for (size_t at = 0; at < units.size();) {
        const bool pair = units[at] >= 0xD800 && units[at] <= 0xDBFF && at + 1 < units.size() &&
                          units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF;
        const size_t count = pair ? 2 : 1;
        const char16_t one[3] = {units[at], pair ? units[at + 1] : char16_t(0), 0};
        ascii = ascii && units[at] < 0x80;
        const std::string piece = Converted(one, &codePage);
        joined += piece;

        char exact[2];
        const size_t spelled = SpellFromPage(one, count, exact, &page);
        if (spelled != 0) {
            REQUIRE(piece == std::string(exact, spelled));
        } else {
            // Never a look-alike nor "?": only escapes, of the character's own UTF-8.
            REQUIRE(piece.size() % 3 == 0 && !piece.empty());
            std::string utf8;
            for (size_t i = 0; i < piece.size(); i += 3) {
                REQUIRE(piece[i] == '%');
                const int high = HexValue(piece[i + 1]), low = HexValue(piece[i + 2]);
                REQUIRE(high >= 0 && low >= 0);
                utf8 += static_cast<char>(high << 4 | low);
            }
            long expected = one[0];
            if (pair)
                expected = 0x10000 + ((long(one[0]) - 0xD800) << 10) + (long(one[1]) - 0xDC00);
            else if (one[0] >= 0xD800 && one[0] <= 0xDFFF)
                expected = 0xFFFD;
            REQUIRE(DecodeUtf8(utf8) == expected);
        }
        at += count;
    }
    REQUIRE(result == joined);
    if (ascii)
        REQUIRE(result == std::string(units.begin(), units.end()));

    // The program's name is skipped as the ANSI rule skips it, on the line read unit by unit with
    // every unit beyond ASCII standing in as a letter (neither blank nor quote).
    std::string narrow;
    for (char16_t unit : units)
        narrow += unit < 0x80 ? static_cast<char>(unit) : 'x';
    REQUIRE(static_cast<size_t>(WideCommandLineText(text.get()) - text.get()) ==
            static_cast<size_t>(CommandLineText(narrow.c_str(), nullptr) - narrow.c_str()));
    REQUIRE(LiveAllocations() == 0);
    return 0;
}
