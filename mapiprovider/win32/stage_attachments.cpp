#include "stage_attachments.h"

#include "failure_messages.h"
#include "ostrimo_diagnostic.h"
#include "path_capacity.h"
#include "show_ostrimo_message.h"
#include "stage_files.h"
#include "staging_paths.h"
#include "utf16.h"

#include <windows.h>

#include <string.h>

namespace {

// The message being staged as the callbacks see it. On the Unicode road, wide holds the records
// whose paths are opened, and page widens each target in the code page the message was narrowed
// to. The platform call that failed last, and its error, are kept for the diagnostic line of the
// attachment that stopped the staging.
struct MessageBeingStaged {
    const MapiMessageW* wide;
    const CodePage* page;
    const char* failedStep;
    const char* failedOn; // the staging folder, when it was the folder that failed
    DWORD error;
};

void NoteFailure(void* context, const char* step, DWORD error, const char* on = nullptr)
{
    MessageBeingStaged* staging = static_cast<MessageBeingStaged*>(context);
    staging->failedStep = step;
    staging->failedOn = on;
    staging->error = error;
}

// Readable: it could be opened for reading, whoever else has it open. The handle is closed at once.
bool Opened(void* context, const char* step, HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE) {
        NoteFailure(context, step, GetLastError());
        return false;
    }
    (void)CloseHandle(file);
    return true;
}

// The copy is made fail-if-exists: a file of that name, another send's copy say, is never
// overwritten. Only a taken name moves the renaming on to the next candidate.
CopyAttempt CopyOutcome(void* context, const char* step, BOOL copied)
{
    if (copied)
        return CopyAttempt::Copied;
    DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return CopyAttempt::NameTaken;
    NoteFailure(context, step, error);
    return CopyAttempt::Failed;
}

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool SourceReadable(void* context, uint32_t, const char* path)
{
    return Opened(context, "CreateFileA",
                  CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

CopyAttempt TryCopyFile(void* context, uint32_t, const char* source, const char* target)
{
    return CopyOutcome(context, "CopyFileA", CopyFileA(source, target, TRUE));
}

// The Unicode road: the narrowed record at the attachment's index was made from the wide one at the
// same index, whose Unicode path is opened instead. The narrowed path may hold "_" for characters
// the code page lacks; the copy's target never does, since its name was formed in the code page.
const wchar_t* WideSourceOf(void* context, uint32_t attachment)
{
    const MessageBeingStaged* staged = static_cast<const MessageBeingStaged*>(context);
    return reinterpret_cast<const wchar_t*>(staged->wide->lpFiles[attachment].lpszPathName);
}

bool SourceReadableW(void* context, uint32_t attachment, const char*)
{
    const wchar_t* source = WideSourceOf(context, attachment);
    // The platform's own bound on a Unicode path, in the "\\?\" form or not: only the staged copy
    // has to fit Corvenu's 8-bit limits.
    if (source == nullptr || WideLength(reinterpret_cast<const char16_t*>(source)) > kWidePathLimit) {
        NoteFailure(context, "CreateFileW", ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return Opened(context, "CreateFileW",
                  CreateFileW(source, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

CopyAttempt TryCopyFileW(void* context, uint32_t attachment, const char*, const char* target)
{
    const CodePage* page = static_cast<const MessageBeingStaged*>(context)->page;
    const wchar_t* wideSource = WideSourceOf(context, attachment);
    char16_t wideTarget[kPathCapacity];
    // With its NUL, so that the Unicode path ends where the target does.
    if (wideSource == nullptr ||
        page->decode(page->context, target, strlen(target) + 1, wideTarget, kPathCapacity) == 0) {
        NoteFailure(context, "MultiByteToWideChar", GetLastError());
        return CopyAttempt::Failed;
    }
    return CopyOutcome(context, "CopyFileW",
                       CopyFileW(wideSource, reinterpret_cast<const wchar_t*>(wideTarget), TRUE));
}

void RemoveCopy(void*, const char* path)
{
    (void)DeleteFileA(path);
}

// Anything of that name counts as present and is left alone; whether it can hold copies is
// asked again afterwards.
bool PrepareStagingFolder(MessageBeingStaged* context, const char* folder)
{
    DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        (void)CreateDirectoryA(folder, nullptr); // another send may have made it meanwhile
        attributes = GetFileAttributesA(folder);
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        NoteFailure(context, "CreateDirectoryA", GetLastError(), folder);
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        NoteFailure(context, "CreateDirectoryA", ERROR_DIRECTORY, folder);
        return false;
    }
    return true;
}

// The attachment that stopped the staging, named as the caller gave it (by wideFile on the Unicode
// road), with the platform's error. A name that no numbered candidate could take failed no platform
// call, so its error is chosen here.
void TraceStagingFailure(const MessageBeingStaged* context, uint32_t result, const MapiFileDesc* file,
                         const MapiFileDescW* wideFile)
{
    if (context->failedOn != nullptr) {
        TraceOstrimo(context->failedStep, context->failedOn, context->error);
        return;
    }
    // Without a failed call: a record with no path at all, or a name that no candidate could take.
    const char* step = context->failedStep != nullptr ? context->failedStep : "StageFiles";
    const DWORD error = context->failedStep != nullptr           ? context->error
                        : result == MAPI_E_ATTACHMENT_NOT_FOUND ? ERROR_FILE_NOT_FOUND
                                                                : ERROR_FILE_EXISTS;
    if (context->wide != nullptr)
        TraceOstrimoWide(step, reinterpret_cast<const wchar_t*>(AttachmentName(wideFile)), error, context->page);
    else
        TraceOstrimo(step, AttachmentName(file), error);
}

} // namespace

void RemoveStagedCopies::operator()(char** paths) const
{
    for (uint32_t i = 0; i < count; ++i)
        RemoveCopy(nullptr, paths[i]);
    FreeStagedPaths(paths, count);
}

void LeaveCopiesForCorvenu(StagedCopies* copies)
{
    const uint32_t count = copies->get_deleter().count;
    FreeStagedPaths(copies->release(), count);
}

uint32_t StageAttachments(const MapiMessage* message, const MapiMessageW* wide, const char* tempDir,
                          const CodePage* page, StagedCopies* stagedCopies)
{
    MessageBeingStaged context = {wide, page, nullptr, nullptr, ERROR_SUCCESS};
    char folder[kPathCapacity];
    bool usable = BuildStagingFolder(tempDir, folder, sizeof folder);
    if (!usable)
        NoteFailure(&context, "BuildStagingFolder", ERROR_FILENAME_EXCED_RANGE, tempDir);
    usable = usable && PrepareStagingFolder(&context, folder);

    SuperscriptSpellings superscripts;
    SpellSuperscripts(page, &superscripts);
    StagingOps ops = {&context, SourceReadable, TryCopyFile, RemoveCopy};
    if (wide != nullptr)
        ops = {&context, SourceReadableW, TryCopyFileW, RemoveCopy};
    uint32_t failedIndex = 0;
    char** stagedPaths = nullptr;
    uint32_t result = StageFiles(message, usable ? folder : nullptr, page->leadBytes, &ops, &stagedPaths,
                                 &failedIndex, &superscripts);
    if (result == SUCCESS_SUCCESS) {
        stagedCopies->get_deleter().count = message->nFileCount;
        stagedCopies->reset(stagedPaths);
        return result;
    }
    if (result == MAPI_E_INSUFFICIENT_MEMORY) {
        TraceOstrimo("StageFiles", nullptr, ERROR_NOT_ENOUGH_MEMORY);
        return result;
    }
    const MapiFileDesc* file = message->lpFiles != nullptr ? &message->lpFiles[failedIndex] : nullptr;
    const MapiFileDescW* wideFile = wide != nullptr && wide->lpFiles != nullptr ? &wide->lpFiles[failedIndex] : nullptr;
    TraceStagingFailure(&context, result, file, wideFile);
    if (wide != nullptr) {
        char16_t text[512];
        FormatAttachmentMessage(result, wideFile, text, sizeof text / sizeof text[0]);
        ShowOstrimoMessageW(text);
    } else {
        char text[512];
        FormatAttachmentMessage(result, file, page->leadBytes, text, sizeof text);
        ShowOstrimoMessage(text);
    }
    return result;
}
