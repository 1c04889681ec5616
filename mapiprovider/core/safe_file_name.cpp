#include "safe_file_name.h"

#include "text_buffer.h"

#include <string.h>

namespace {

const char* LastComponent(const char* text, const LeadByteTable* leadBytes)
{
    const char* start = text;
    for (const char* at = text; *at != '\0';) {
        if (FileNameCharWidth(leadBytes, at) == 2) {
            at += 2;
            continue;
        }
        if (*at == '\\' || *at == '/' || *at == ':')
            start = at + 1;
        ++at;
    }
    return start;
}

// The platform drops trailing blanks and dots from a name: kept, Corvenu would be handed a path
// unlike the file's, and a name of nothing else ("", ".", "..", " ") would name the staging folder
// itself. Neither byte is ever a trail byte, so the end is found byte by byte.
size_t TrimmedLength(const char* component)
{
    size_t length = strlen(component);
    while (length > 0 && (component[length - 1] == '.' || component[length - 1] == ' '))
        --length;
    return length;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsPortNumber(const char* digits, size_t length, const SuperscriptSpellings* superscripts)
{
    if (length == 1 && digits[0] >= '0' && digits[0] <= '9')
        return true;
    for (size_t i = 0; superscripts != nullptr && i < kSuperscriptCount; ++i) {
        const size_t spelled = superscripts->length[i];
        if (spelled != 0 && spelled == length && memcmp(digits, superscripts->bytes[i], length) == 0)
            return true;
    }
    return false;
}

// CON, PRN, AUX, NUL, COM and LPT with a digit 0-9 or a superscript one, two or three (and the
// console's CONIN$ and CONOUT$) before the first dot, in any case: the platform opens the device
// instead of a file of that name, whatever extension follows, and it drops the blanks and dots after
// the device name first ("NUL .txt", "CON "). The superscripts are compared as the characters the
// code page spells them with, whatever their bytes.
bool IsDeviceName(const char* component, size_t length, const SuperscriptSpellings* superscripts)
{
    size_t stem = 0;
    while (stem < length && component[stem] != '.')
        ++stem;
    while (stem > 0 && component[stem - 1] == ' ')
        --stem;
    if (stem < 3)
        return false;
    char name[4] = {Upper(component[0]), Upper(component[1]), Upper(component[2]), '\0'};
    if (stem == 3)
        return strcmp(name, "CON") == 0 || strcmp(name, "PRN") == 0 || strcmp(name, "AUX") == 0 ||
               strcmp(name, "NUL") == 0;
    if (strcmp(name, "COM") == 0 || strcmp(name, "LPT") == 0)
        return IsPortNumber(component + 3, stem - 3, superscripts);
    if (stem != 6 && stem != 7)
        return false;
    char console[8] = {};
    for (size_t i = 0; i < stem; ++i)
        console[i] = Upper(component[i]);
    return strcmp(console, "CONIN$") == 0 || strcmp(console, "CONOUT$") == 0;
}

bool IsRefusedByte(unsigned char byte)
{
    return (byte >= 0x01 && byte <= 0x1F) || strchr("<>:\"/\\|?*", byte) != nullptr;
}

bool AppendSafe(const char* component, size_t length, const LeadByteTable* leadBytes,
                const SuperscriptSpellings* superscripts, char* buffer, size_t capacity)
{
    size_t used = 0;
    buffer[0] = '\0';
    if (IsDeviceName(component, length, superscripts) && !AppendText(buffer, capacity, &used, "_"))
        return false;
    // A trail byte is never a dot or a blank, so no character straddles the end.
    for (const char* at = component; at < component + length;) {
        unsigned char byte = static_cast<unsigned char>(*at);
        // A double-byte character stays whole: its trail byte may look like "\" or "|". A lead byte
        // with no trail byte is no character at all, and the platform would drop or change it.
        if (FileNameCharWidth(leadBytes, at) == 2) {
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
    // A single "\" was made "_" above, so only a trail byte can end the name in 0x5C. Quoted on
    // Corvenu's command line, that byte would escape the closing quote for a byte-wise reader.
    if (used > 0 && buffer[used - 1] == '\\' && !AppendText(buffer, capacity, &used, "_"))
        return false;
    return true;
}

} // namespace

bool ReduceToSafeFileName(const char* fileName, const char* pathName, const LeadByteTable* leadBytes,
                          char* buffer, size_t capacity, const SuperscriptSpellings* superscripts)
{
    if (capacity == 0)
        return false;
    const char* component = fileName != nullptr ? LastComponent(fileName, leadBytes) : "";
    size_t length = TrimmedLength(component);
    if (length == 0) {
        component = pathName != nullptr ? LastComponent(pathName, leadBytes) : "";
        length = TrimmedLength(component);
    }
    if (length == 0) {
        component = "attachment";
        length = strlen(component);
    }
    return AppendSafe(component, length, leadBytes, superscripts, buffer, capacity);
}

void SpellSuperscripts(const CodePage* page, SuperscriptSpellings* spellings)
{
    static const char16_t kSuperscripts[kSuperscriptCount] = {0x00B9, 0x00B2, 0x00B3};
    for (size_t i = 0; i < kSuperscriptCount; ++i)
        spellings->length[i] = static_cast<unsigned char>(
            SpellExactly(page, &kSuperscripts[i], 1, spellings->bytes[i], sizeof spellings->bytes[i]));
}
