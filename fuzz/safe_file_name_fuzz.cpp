// The name a staged copy bears, reduced from a caller's lpszFileName and lpszPathName: whatever the
// bytes, it is one plain name that the file system takes as a file in the staging folder itself,
// and a name that is already plain passes unchanged. Names are read as the file system reads them,
// so a lead byte before a byte below 0x40 hides no separator.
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

// The device is opened whatever follows the first dot, and blanks before that dot do not count.
bool IsDeviceName(const std::string& name)
{
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (char& c : stem)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
        return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
           stem[3] <= '9';
}

bool Unusable(const std::string& name)
{
    return name.empty() || name == "." || name == "..";
}

// A name no rule of the reduction touches: single bytes that are not refused, well-formed
// double-byte characters and no lead byte alone, no device, and no trailing dot or blank that the
// file system would trim.
bool IsPlain(const LeadByteTable* leads, const std::string& name)
{
    if (Unusable(name) || name.back() == '.' || name.back() == ' ' || IsDeviceName(name))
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
    const bool fits = ReduceToSafeFileName(fileName, pathName, &leads, buffer, capacity);
    if (!fits) {
        // Refused only when the reduced name cannot fit; it is never longer than its source plus
        // the underscore in front of a device name, or "attachment".
        const size_t longest = std::max(fileName != nullptr ? strlen(fileName) : 0,
                                        std::max(pathName != nullptr ? strlen(pathName) : 0, strlen("attachment")));
        REQUIRE(longest + 2 > capacity);
        return 0;
    }
    REQUIRE(memchr(buffer, '\0', capacity) != nullptr);
    const std::string name = buffer;

    REQUIRE(!Unusable(name));
    REQUIRE(!Unusable(AsTheFileSystemSeesIt(name)));
    REQUIRE(!HasSingleByteChar(&leads, name.c_str(), kReserved, NameCharWidth));
    REQUIRE(!IsDeviceName(name));
    REQUIRE(!EndsInLoneLeadByte(&leads, name.c_str())); // quoted on Corvenu's line, it would eat the quote

    const std::string fromFile = fileName != nullptr ? LastComponent(&leads, fileName) : "";
    const std::string fromPath = pathName != nullptr ? LastComponent(&leads, pathName) : "";
    if (IsPlain(&leads, fromFile))
        REQUIRE(name == fromFile);
    else if (Unusable(fromFile) && IsPlain(&leads, fromPath))
        REQUIRE(name == fromPath);
    else if (Unusable(fromFile) && Unusable(fromPath))
        REQUIRE(name == "attachment");
    return 0;
}
