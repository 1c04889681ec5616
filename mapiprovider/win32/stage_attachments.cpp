#include "stage_attachments.h"

#include "ansi_lead_bytes.h"
#include "ansi_superscripts.h"
#include "failure_messages.h"
#include "show_ostrimo_message.h"
#include "stage_files.h"
#include "staging_paths.h"

#include <windows.h>

namespace {

bool SourceReadable(void*, const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    (void)CloseHandle(file);
    return true;
}

CopyAttempt TryCopyFile(void*, const char* source, const char* target)
{
    // Fail if it exists: a file of that name, another send's copy say, is never overwritten.
    if (CopyFileA(source, target, TRUE))
        return CopyAttempt::Copied;
    DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CopyAttempt::NameTaken : CopyAttempt::Failed;
}

void RemoveCopy(void*, const char* path)
{
    (void)DeleteFileA(path);
}

// Anything of that name counts as present and is left alone; whether it can hold copies is
// asked again afterwards.
bool PrepareStagingFolder(const char* folder)
{
    DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        (void)CreateDirectoryA(folder, nullptr); // another send may have made it meanwhile
        attributes = GetFileAttributesA(folder);
    }
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

uint32_t StageAttachments(const MapiMessage* message, const char* tempDir, char*** stagedPaths)
{
    char folder[kPathCapacity];
    bool usable = BuildStagingFolder(tempDir, folder, sizeof folder) && PrepareStagingFolder(folder);

    LeadByteTable leadBytes;
    LoadAnsiLeadBytes(&leadBytes);
    SuperscriptSpellings superscripts;
    LoadAnsiSuperscripts(&superscripts);
    StagingOps ops = {nullptr, SourceReadable, TryCopyFile, RemoveCopy};
    uint32_t failedIndex = 0;
    uint32_t result = StageFiles(message, usable ? folder : nullptr, &leadBytes, &ops, stagedPaths, &failedIndex,
                                 &superscripts);
    if (result == MAPI_E_ATTACHMENT_NOT_FOUND || result == MAPI_E_ATTACHMENT_WRITE_FAILURE) {
        const MapiFileDesc* file = message->lpFiles != nullptr ? &message->lpFiles[failedIndex] : nullptr;
        char text[512];
        FormatAttachmentMessage(result, file, &leadBytes, text, sizeof text);
        ShowOstrimoMessage(text);
    }
    return result;
}
