#include "wide_failure_messages.h"

#include "ostrimo_texts.h"
#include "utf16.h"

#include <string.h>

namespace {

// The fixed texts are ASCII, so each byte is its own unit. Whole or not at all, as AppendText.
bool AppendAscii(char16_t* buffer, size_t capacity, size_t* used, const char* text)
{
    const size_t length = strlen(text);
    if (length >= capacity - *used)
        return false;
    for (size_t i = 0; i < length; ++i)
        buffer[(*used)++] = static_cast<unsigned char>(text[i]);
    buffer[*used] = 0;
    return true;
}

} // namespace

void FormatAttachmentMessageW(uint32_t code, const MapiFileDescW* file, char16_t* buffer, size_t capacity)
{
    if (capacity == 0)
        return;
    buffer[0] = 0;
    size_t used = 0;
    const char* prefix = code == MAPI_E_ATTACHMENT_NOT_FOUND ? OSTRIMO_ATTACHMENT_NOT_FOUND_TEXT
                                                              : OSTRIMO_ATTACHMENT_COPY_TEXT;
    if (!AppendAscii(buffer, capacity, &used, prefix))
        return;
    const char16_t* name = nullptr;
    if (file != nullptr)
        name = file->lpszPathName != nullptr ? file->lpszPathName : file->lpszFileName;
    if (name == nullptr)
        return;
    for (size_t at = 0; name[at] != 0;) {
        const size_t width = CharacterUnits(name + at);
        if (used + width >= capacity)
            return;
        for (size_t i = 0; i < width; ++i)
            buffer[used++] = name[at + i];
        buffer[used] = 0;
        at += width;
    }
}
