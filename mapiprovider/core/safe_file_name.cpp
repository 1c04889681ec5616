#include "safe_file_name.h"

#include "text_buffer.h"

#include <string.h>

namespace {

const char* LastComponent(const char* text, const LeadByteTable* leadBytes)
{
    const char* start = text;
    for (const char* at = text; *at != '\0';) {
        if (StartsDoubleByte(leadBytes, at)) {
            at += 2;
            continue;
        }
        if (*at == '\\' || *at == '/' || *at == ':')
            start = at + 1;
        ++at;
    }
    return start;
}

// The platform drops trailing blanks and dots from a name, so a name of nothing else ("", ".", "..",
// "...", " ") would name the staging folder itself.
bool Unusable(const char* component)
{
    return component[strspn(component, ". ")] == '\0';
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 (and the console's CONIN$ and CONOUT$) before the first
// dot, in any case: the platform opens the device instead of a file of that name, whatever extension
// follows, and it drops the blanks and dots after the device name first ("NUL .txt", "CON ").
bool IsDeviceName(const char* component)
{
    size_t stem = 0;
    while (component[stem] != '\0' && component[stem] != '.')
        ++stem;
    while (stem > 0 && component[stem - 1] == ' ')
        --stem;
    char name[8] = {};
    if (stem < 3 || stem > 7)
        return false;
    for (size_t i = 0; i < stem; ++i)
        name[i] = Upper(component[i]);
    if (stem == 3)
        return strcmp(name, "CON") == 0 || strcmp(name, "PRN") == 0 || strcmp(name, "AUX") == 0 ||
               strcmp(name, "NUL") == 0;
    if (stem == 4)
        return (strncmp(name, "COM", 3) == 0 || strncmp(name, "LPT", 3) == 0) && name[3] >= '1' && name[3] <= '9';
    return strcmp(name, "CONIN$") == 0 || strcmp(name, "CONOUT$") == 0;
}

bool IsRefusedByte(unsigned char byte)
{
    return (byte >= 0x01 && byte <= 0x1F) || strchr("<>:\"/\\|?*", byte) != nullptr;
}

bool AppendSafe(const char* component, const LeadByteTable* leadBytes, char* buffer, size_t capacity)
{
    size_t used = 0;
    buffer[0] = '\0';
    if (IsDeviceName(component) && !AppendText(buffer, capacity, &used, "_"))
        return false;
    for (const char* at = component; *at != '\0';) {
        unsigned char byte = static_cast<unsigned char>(*at);
        // A double-byte character stays whole: its trail byte may look like "\" or "|". A lead byte
        // with no trail byte is no character at all, and the platform would drop or change it.
        if (StartsDoubleByte(leadBytes, at)) {
            if (!AppendBytes(buffer, capacity, &used, at, 2))
                return false;
            at += 2;
            continue;
        }
        const bool refused = IsRefusedByte(byte) || IsLeadByte(leadBytes, byte);
        if (!AppendBytes(buffer, capacity, &used, refused ? "_" : at, 1))
            return false;
        ++at;
    }
    return true;
}

} // namespace

bool ReduceToSafeFileName(const char* fileName, const char* pathName, const LeadByteTable* leadBytes,
                          char* buffer, size_t capacity)
{
    if (capacity == 0)
        return false;
    const char* component = fileName != nullptr ? LastComponent(fileName, leadBytes) : "";
    if (Unusable(component))
        component = pathName != nullptr ? LastComponent(pathName, leadBytes) : "";
    if (Unusable(component))
        component = "attachment";
    return AppendSafe(component, leadBytes, buffer, capacity);
}
