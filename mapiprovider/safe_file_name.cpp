#include "safe_file_name.h"

#include "text_buffer.h"

#include <string.h>

namespace {

const char* LastComponent(const char* text, const LeadByteTable* leadBytes)
{
    const char* start = text;
    for (const char* at = text; *at != '\0';) {
        if (IsLeadByte(leadBytes, static_cast<unsigned char>(*at)) && at[1] != '\0') {
            at += 2;
            continue;
        }
        if (*at == '\\' || *at == '/' || *at == ':')
            start = at + 1;
        ++at;
    }
    return start;
}

bool Unusable(const char* component)
{
    return strcmp(component, "") == 0 || strcmp(component, ".") == 0 || strcmp(component, "..") == 0;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// CON, PRN, AUX, NUL, COM1-COM9 or LPT1-LPT9 before the first dot, in any case: the platform opens
// the device instead of a file of that name, whatever extension follows.
bool IsDeviceName(const char* component)
{
    size_t stem = 0;
    while (component[stem] != '\0' && component[stem] != '.')
        ++stem;
    char name[5] = {};
    if (stem < 3 || stem > 4)
        return false;
    for (size_t i = 0; i < stem; ++i)
        name[i] = Upper(component[i]);
    if (stem == 3)
        return strcmp(name, "CON") == 0 || strcmp(name, "PRN") == 0 || strcmp(name, "AUX") == 0 ||
               strcmp(name, "NUL") == 0;
    return (strncmp(name, "COM", 3) == 0 || strncmp(name, "LPT", 3) == 0) && name[3] >= '1' && name[3] <= '9';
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
        // A double-byte character stays whole: its trail byte may look like "\" or "|".
        if (IsLeadByte(leadBytes, byte) && at[1] != '\0') {
            if (!AppendBytes(buffer, capacity, &used, at, 2))
                return false;
            at += 2;
            continue;
        }
        if (!AppendBytes(buffer, capacity, &used, IsRefusedByte(byte) ? "_" : at, 1))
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
