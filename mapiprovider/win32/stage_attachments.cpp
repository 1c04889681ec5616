#include "stage_attachments.h"

#include "ansi_code_page.h"
#include "failure_messages.h"
#include "path_capacity.h"
#include "show_ostrimo_message.h"
#include "stage_files.h"
#include "staging_paths.h"
#include "utf16.h"

#include <windows.h>

namespace {

// Readable: it could be opened for reading, whoever else has it open. The handle is closed at once.
bool Opened(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE)
        return false;
    (void)CloseHandle(file);
    return true;
}

// The copy is made fail-if-exists: a file of that name, another send's copy say, is never
// overwritten, and only a taken name sends the renaming on to the next one.
CopyAttempt CopyOutcome(BOOL copied)
{
    if (copied)
        return CopyAttempt::Copied;
    DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CopyAttempt::NameTaken : CopyAttempt::Failed;
}

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool SourceReadable(void*, const char* path)
{
    return Opened(CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

CopyAttempt TryCopyFile(void*, const char* source, const char* target)
{
    return CopyOutcome(CopyFileA(source, target, TRUE));
}

// The Unicode road: the core hands back the narrowed record's own path pointer, which names the
// attachment whose Unicode path is opened instead. The narrowed path may hold "_" for characters
// the code page lacks; the copy's target never does, since its name was formed in the code page.
struct WideSources {
    const MapiMessage* message;
    const MapiMessageW* wide;
};

const wchar_t* WideSourceOf(void* context, const char* path)
{
    const WideSources* sources = static_cast<const WideSources*>(context);
    for (uint32_t i = 0; sources->message->lpFiles != nullptr && i < sources->message->nFileCount; ++i) {
        if (sources->message->lpFiles[i].lpszPathName == path)
            return reinterpret_cast<const wchar_t*>(sources->wide->lpFiles[i].lpszPathName);
    }
    return nullptr;
}

bool SourceReadableW(void* context, const char* path)
{
    const wchar_t* source = WideSourceOf(context, path);
    // The platform's own bound on a Unicode path, in the "\\?\" form or not: only the staged copy
    // has to fit Corvenu's 8-bit limits.
    if (source == nullptr || WideLength(reinterpret_cast<const char16_t*>(source)) > kWidePathLimit)
        return false;
    return Opened(CreateFileW(source, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

CopyAttempt TryCopyFileW(void* context, const char* source, const char* target)
{
    const wchar_t* wideSource = WideSourceOf(context, source);
    wchar_t wideTarget[kPathCapacity];
    if (wideSource == nullptr ||
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, target, -1, wideTarget, kPathCapacity) == 0)
        return CopyAttempt::Failed;
    return CopyOutcome(CopyFileW(wideSource, wideTarget, TRUE));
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

uint32_t StageAttachments(const MapiMessage* message, const MapiMessageW* wide, const char* tempDir,
                          char*** stagedPaths)
{
    char folder[kPathCapacity];
    bool usable = BuildStagingFolder(tempDir, folder, sizeof folder) && PrepareStagingFolder(folder);

    LeadByteTable leadBytes;
    CodePage page;
    LoadAnsiCodePage(&page, &leadBytes);
    SuperscriptSpellings superscripts;
    SpellSuperscripts(&page, &superscripts);
    StagingOps ops = {nullptr, SourceReadable, TryCopyFile, RemoveCopy};
    WideSources sources = {message, wide};
    if (wide != nullptr)
        ops = {&sources, SourceReadableW, TryCopyFileW, RemoveCopy};
    uint32_t failedIndex = 0;
    uint32_t result = StageFiles(message, usable ? folder : nullptr, &leadBytes, &ops, stagedPaths, &failedIndex,
                                 &superscripts);
    const bool named = result == MAPI_E_ATTACHMENT_NOT_FOUND || result == MAPI_E_ATTACHMENT_WRITE_FAILURE;
    if (named && wide != nullptr) {
        const MapiFileDescW* file = wide->lpFiles != nullptr ? &wide->lpFiles[failedIndex] : nullptr;
        char16_t text[512];
        FormatAttachmentMessage(result, file, text, sizeof text / sizeof text[0]);
        ShowOstrimoMessageW(text);
    } else if (named) {
        const MapiFileDesc* file = message->lpFiles != nullptr ? &message->lpFiles[failedIndex] : nullptr;
        char text[512];
        FormatAttachmentMessage(result, file, &leadBytes, text, sizeof text);
        ShowOstrimoMessage(text);
    }
    return result;
}
