// The name a staged copy bears, reduced from a caller's lpszFileName and lpszPathName: whatever the
// bytes, it is one plain name that the file system takes as a file in the staging folder itself,
// and a name that is already plain passes unchanged. It never ends in the byte "\", nor names a
// device, superscript port names included, however the code page spells them. Names are read as the
// file system reads them, so a lead byte before a byte below 0x40 hides no separator.
#include "fuzz_input.h"
#include "safe_file_name.h"

#include <algorithm>
#include <string>

namespace {

const char kSeparators[] = "\\/:";
const char kReserved[] = "<>\"|?*\\/:"
                         "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                         "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";

std::string LastComponent(const LeadByteTable* leads, const char* text)
{
    const char* start = text;
    for (const char* at = text; *at != '\0'; at += NameCharWidth(leads, at)) {
        if (NameCharWidth(leads, at) == 1 && strchr(kSeparators, *at) != nullptr)
            start = at + 1;
    }
    return start;
}

// The platform drops trailing dots and blanks of a file name before it looks at it.
std::string AsTheFileSystemSeesIt(const std::string& name)
{
    size_t end = name.size();
    while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' '))
        --end;
    return name.substr(0, end);
}

// The spellings of the superscripts one, two and three that a platform layer may hand over: no
// table (null), those of code page 1252, a table of none at all, or two-byte ones, one ending in "\".
const SuperscriptSpellings kCp1252 = {{"\xB9", "\xB2", "\xB3"}, {1, 1, 1}};
const SuperscriptSpellings kAbsent = {{"", "", ""}, {0, 0, 0}};
const SuperscriptSpellings kTwoBytes = {{"\x81\x41", "\x81\x42", "\x81\x5C"}, {2, 2, 2}};

const SuperscriptSpellings* PickSuperscripts(uint8_t choice)
{
    const SuperscriptSpellings* kChoices[] = {nullptr, &kCp1252, &kAbsent, &kTwoBytes};
    return kChoices[choice % 4];
}

bool IsPortNumber(const std::string& rest, const SuperscriptSpellings* superscripts)
{
    if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9')
        return true;
    for (size_t i = 0; superscripts != nullptr && i < kSuperscriptCount; ++i) {
        if (superscripts->length[i] != 0 && rest == std::string(superscripts->bytes[i], superscripts->length[i]))
            return true;
    }
    return false;
}

// The device is opened whatever follows the first dot, and blanks before that dot do not count.
bool IsDeviceName(const std::string& name, const SuperscriptSpellings* superscripts)
{
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    std::string upper = stem;
    for (char& c : upper)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" || upper == "CONOUT$")
        return true;
    // The port number as it stands: a superscript's bytes are not letters to fold.
    return stem.size() >= 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           IsPortNumber(stem.substr(3), superscripts);
}

bool Unusable(const std::string& name)
{
    return name.empty() || name == "." || name == "..";
}

// A name no rule of the reduction touches: single bytes that are not refused, well-formed
// double-byte characters and no lead byte alone, no device, and no trailing dot or blank that the
// file system would trim, and no last byte "\" (a trail byte) that would escape a closing quote.
bool IsPlain(const LeadByteTable* leads, const std::string& name, const SuperscriptSpellings* superscripts)
{
    if (Unusable(name) || name.back() == '.' || name.back() == ' ' || name.back() == '\\' ||
        IsDeviceName(name, superscripts))
        return false;
    for (const char* at = name.c_str(); *at != '\0'; at += NameCharWidth(leads, at)) {
        const unsigned char byte = static_cast<unsigned char>(*at);
        if (NameCharWidth(leads, at) == 2 ? at[1] == 0x7F
                                          : byte < 0x20 || strchr(kReserved, byte) != nullptr || IsLeadByte(leads, byte))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input = {data, size, 0, {}};
    LeadByteTable leads;
    PickLeadBytes(&input, &leads);
    const uint8_t flags = TakeByte(&input);
    const uint8_t capacityChoice = TakeByte(&input);
    const char* fileName = TakeTextOrNull(&input, (flags & 1) != 0);
    const char* pathName = TakeTextOrNull(&input, (flags & 2) != 0);
    // Mostly the staging's own 260 bytes, now and then a buffer too small for the name.
    const size_t capacity = capacityChoice < 0xC0 ? 260 : capacityChoice - 0xC0;

    char* buffer = TakeBuffer(&input, capacity);
    // Taken last, so that a seed that ends before this byte runs with no table (choice 0).
    const SuperscriptSpellings* superscripts = PickSuperscripts(TakeByte(&input));
    const bool fits = ReduceToSafeFileName(fileName, pathName, &leads, buffer, capacity, superscripts);
    if (!fits) {
        // Refused only when the reduced name cannot fit; it is never longer than its source plus
        // the underscore in front of a device name and the one after a trail byte "\", or
        // "attachment".
        const size_t longest = std::max(fileName != nullptr ? strlen(fileName) : 0,
                                        std::max(pathName != nullptr ? strlen(pathName) : 0, strlen("attachment")));
        REQUIRE(longest + 3 > capacity);
        return 0;
    }
    REQUIRE(memchr(buffer, '\0', capacity) != nullptr);
    const std::string name = buffer;

    REQUIRE(!Unusable(name));
    REQUIRE(AsTheFileSystemSeesIt(name) == name); // Corvenu is handed the file's own name
    REQUIRE(!HasSingleByteChar(&leads, name.c_str(), kReserved, NameCharWidth));
    REQUIRE(!IsDeviceName(name, superscripts));
    REQUIRE(name.back() != '\\'); // quoted on Corvenu's line, it would escape the closing quote
    REQUIRE(!EndsInLoneLeadByte(&leads, name.c_str())); // quoted on Corvenu's line, it would eat the quote

    const std::string fromFile = fileName != nullptr ? AsTheFileSystemSeesIt(LastComponent(&leads, fileName)) : "";
    const std::string fromPath = pathName != nullptr ? AsTheFileSystemSeesIt(LastComponent(&leads, pathName)) : "";
    if (IsPlain(&leads, fromFile, superscripts))
        REQUIRE(name == fromFile);
    else if (Unusable(fromFile) && IsPlain(&leads, fromPath, superscripts))
        REQUIRE(name == fromPath);
    else if (Unusable(fromFile) && Unusable(fromPath))
        REQUIRE(name == "attachment");
    return 0;
}
