#include "failure_messages.h"

#include "ostrimo_texts.h"
#include "utf16.h"

#include <string.h>

const char* LocateFailureText(LocateOutcome outcome)
{
    switch (outcome) {
    case LocateOutcome::SetupKeyMissing:
        return OSTRIMO_SETUP_KEY_MISSING_TEXT;
    case LocateOutcome::FolderSizeUnreadable:
        return OSTRIMO_FOLDER_SIZE_UNREADABLE_TEXT;
    case LocateOutcome::FolderUnreadable:
        return OSTRIMO_FOLDER_UNREADABLE_TEXT;
    case LocateOutcome::Found:
        break;
    }
    return nullptr;
}

namespace {

// Whole or not at all: false, with the buffer unchanged, when the units and the NUL do not fit. The
// fixed texts are ASCII, so each of their bytes is one unit of either kind of buffer.
template <typename Char, typename Unit>
bool AppendUnits(Char* buffer, size_t capacity, size_t* used, const Unit* units, size_t count)
{
    if (count >= capacity - *used)
        return false;
    for (size_t i = 0; i < count; ++i)
        buffer[(*used)++] = static_cast<Char>(units[i]);
    buffer[*used] = 0;
    return true;
}

// widthAt(name, at) is the units of the character that starts at name[at].
template <typename Char, typename File, typename WidthAt>
void FormatAttachment(uint32_t code, const File* file, Char* buffer, size_t capacity, WidthAt widthAt)
{
    if (capacity == 0)
        return;
    buffer[0] = 0;
    size_t used = 0;
    const char* prefix = code == MAPI_E_ATTACHMENT_NOT_FOUND ? OSTRIMO_ATTACHMENT_NOT_FOUND_TEXT
                                                              : OSTRIMO_ATTACHMENT_COPY_TEXT;
    if (!AppendUnits(buffer, capacity, &used, prefix, strlen(prefix)))
        return;
    const Char* name = AttachmentName(file);
    if (name == nullptr)
        return;
    for (size_t at = 0; name[at] != 0;) {
        const size_t width = widthAt(name, at);
        if (!AppendUnits(buffer, capacity, &used, name + at, width))
            return;
        at += width;
    }
}

} // namespace

void FormatAttachmentMessage(uint32_t code, const MapiFileDesc* file, const LeadByteTable* leadBytes,
                             char* buffer, size_t capacity)
{
    // Whole characters only: a lead byte goes with its trail byte or not at all.
    FormatAttachment(code, file, buffer, capacity,
                     [leadBytes](const char* name, size_t at) { return RuntimeCharWidth(leadBytes, name + at); });
}

void FormatAttachmentMessage(uint32_t code, const MapiFileDescW* file, char16_t* buffer, size_t capacity)
{
    FormatAttachment(code, file, buffer, capacity,
                     [](const char16_t* name, size_t at) { return CharacterUnits(name + at); });
}
