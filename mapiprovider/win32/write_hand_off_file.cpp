#include "write_hand_off_file.h"

#include "failure_messages.h"
#include "hand_off_format.h"
#include "heap_bytes.h"
#include "ostrimo_diagnostic.h"
#include "ostrimo_texts.h"
#include "path_capacity.h"
#include "show_ostrimo_message.h"

#include <windows.h>

namespace {

// GetTempFileNameA takes a folder only when it is shorter than MAX_PATH - 14 characters: room for
// the prefix, four hexadecimal digits, ".tmp" and the NUL. Wine writes an unterminated name, or
// crashes, past it.
const size_t kTempFileFolderLimit = MAX_PATH - 14;

struct FileSink {
    HANDLE file;
    DWORD error;
};

bool WritePiece(void* context, const char* bytes, size_t count)
{
    FileSink* sink = static_cast<FileSink*>(context);
    DWORD written = 0;
    if (!WriteFile(sink->file, bytes, static_cast<DWORD>(count), &written, nullptr)) {
        sink->error = GetLastError();
        return false;
    }
    if (written != count) {
        sink->error = ERROR_HANDLE_DISK_FULL;
        return false;
    }
    return true;
}

} // namespace

uint32_t WriteHandOffFile(const MapiMessage* message, const char* tempDir, const LeadByteTable* leadBytes, char** path)
{
    *path = nullptr;
    if (!HandOffFileNeeded(message))
        return SUCCESS_SUCCESS;
    char* name = static_cast<char*>(AllocBytes(kPathCapacity));
    if (name == nullptr) {
        TraceOstrimo("WriteHandOffFile", nullptr, ERROR_NOT_ENOUGH_MEMORY);
        return MAPI_E_INSUFFICIENT_MEMORY;
    }

    uint32_t result = SUCCESS_SUCCESS;
    const char* failure = nullptr;
    // With the unique number 0 the platform picks a free name and creates the file empty.
    const bool tooLong = static_cast<size_t>(lstrlenA(tempDir)) >= kTempFileFolderLimit;
    if (tooLong || GetTempFileNameA(tempDir, "vtr", 0, name) == 0) {
        TraceOstrimo("GetTempFileNameA", tempDir, tooLong ? ERROR_FILENAME_EXCED_RANGE : GetLastError());
        result = MAPI_E_FAILURE;
        failure = OSTRIMO_HAND_OFF_CREATE_TEXT;
    } else {
        HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            TraceOstrimo("CreateFileA", name, GetLastError());
            result = MAPI_E_FAILURE;
            failure = OSTRIMO_HAND_OFF_CREATE_TEXT;
        } else {
            FileSink sink = {file, ERROR_SUCCESS};
            if (!EmitHandOffPieces(message, leadBytes, WritePiece, &sink)) {
                TraceOstrimo("WriteFile", name, sink.error);
                const bool diskFull = sink.error == ERROR_DISK_FULL || sink.error == ERROR_HANDLE_DISK_FULL;
                result = diskFull ? MAPI_E_DISK_FULL : MAPI_E_FAILURE;
                failure = OSTRIMO_HAND_OFF_WRITE_TEXT;
            }
            (void)CloseHandle(file);
        }
        if (result != SUCCESS_SUCCESS)
            (void)DeleteFileA(name); // the name request already made the file
    }

    if (result != SUCCESS_SUCCESS) {
        ShowOstrimoMessage(failure);
        FreeBytes(name);
        return result;
    }
    *path = name;
    return SUCCESS_SUCCESS;
}
