#include "link_command_line.h"

#include "checked_size.h"
#include "corvenu.h"
#include "heap_bytes.h"
#include "text_buffer.h"

#include <stdint.h>

// Bytes are taken one at a time without the code page: no trail byte of any double-byte ANSI code
// page lies in 0x01-0x20, 0x22, 0x23 or 0x7F, so no character is ever split.
bool IsEscapedLinkByte(unsigned char byte)
{
    return (byte >= 0x01 && byte <= 0x20) || byte == '"' || byte == '#' || byte == 0x7F;
}

size_t LinkCommandLineSize(unsigned long byteCount, const char* linkText)
{
    size_t size = 0;
    if (!AddSizes(static_cast<size_t>(byteCount), 30, &size))
        return 0;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(linkText); *at != '\0'; ++at) {
        if (!GrowSize(&size, IsEscapedLinkByte(*at) ? 3 : 1))
            return 0;
    }
    return size;
}

char* BuildLinkCommandLine(const char* folderText, unsigned long byteCount, const char* linkText)
{
    const size_t size = LinkCommandLineSize(byteCount, linkText);
    if (size == 0)
        return nullptr;
    char* line = static_cast<char*>(AllocBytes(size));
    if (line == nullptr)
        return nullptr;

    size_t used = 0;
    line[0] = '\0';
    bool fits = AppendText(line, size, &used, folderText) &&
                AppendText(line, size, &used, CORVENU_EXECUTABLE_SUFFIX " ");
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(linkText); fits && *at != '\0'; ++at) {
        if (IsEscapedLinkByte(*at)) {
            fits = AppendBytes(line, size, &used, "%", 1) && AppendHex(line, size, &used, *at, 2);
        } else {
            fits = AppendBytes(line, size, &used, reinterpret_cast<const char*>(at), 1);
        }
    }
    if (!fits) {
        FreeBytes(line);
        return nullptr;
    }
    return line;
}
