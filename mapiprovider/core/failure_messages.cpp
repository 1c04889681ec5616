#include "failure_messages.h"

#include "ostrimo_texts.h"
#include "text_buffer.h"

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

void FormatAttachmentMessage(uint32_t code, const MapiFileDesc* file, const LeadByteTable* leadBytes,
                             char* buffer, size_t capacity)
{
    if (capacity == 0)
        return;
    buffer[0] = '\0';
    size_t used = 0;
    const char* prefix = code == MAPI_E_ATTACHMENT_NOT_FOUND ? OSTRIMO_ATTACHMENT_NOT_FOUND_TEXT
                                                              : OSTRIMO_ATTACHMENT_COPY_TEXT;
    if (!AppendText(buffer, capacity, &used, prefix))
        return;
    const char* name = nullptr;
    if (file != nullptr)
        name = file->lpszPathName != nullptr ? file->lpszPathName : file->lpszFileName;
    if (name == nullptr)
        return;
    // Whole characters only: a lead byte goes with its trail byte or not at all.
    for (size_t at = 0; name[at] != '\0';) {
        const size_t width = RuntimeCharWidth(leadBytes, name + at);
        if (!AppendBytes(buffer, capacity, &used, name + at, width))
            return;
        at += width;
    }
}
