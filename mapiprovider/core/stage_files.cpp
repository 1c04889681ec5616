#include "stage_files.h"

#include "checked_size.h"
#include "heap_bytes.h"
#include "path_capacity.h"
#include "safe_file_name.h"
#include "staging_paths.h"

#include <stddef.h>
#include <stdint.h>

namespace {

// Copies lpFiles[attachment]; target (kPathCapacity bytes) receives the copy's path. When the copy
// cannot be made, the result is the one the send returns.
uint32_t StageOne(const MapiMessage* message, uint32_t attachment, const char* stagingFolder,
                  const LeadByteTable* leadBytes, const SuperscriptSpellings* superscripts, const StagingOps* ops,
                  char* target)
{
    const MapiFileDesc* file = &message->lpFiles[attachment];
    if (file->lpszPathName == nullptr || !ops->sourceReadable(ops->context, attachment, file->lpszPathName))
        return MAPI_E_ATTACHMENT_NOT_FOUND;
    if (stagingFolder == nullptr)
        return MAPI_E_ATTACHMENT_WRITE_FAILURE;
    char name[kPathCapacity];
    if (!ReduceToSafeFileName(file->lpszFileName, file->lpszPathName, leadBytes, name, sizeof name, superscripts) ||
        !BuildFirstTarget(stagingFolder, name, target, kPathCapacity))
        return MAPI_E_ATTACHMENT_WRITE_FAILURE;
    if (CopyUnderFreeName(attachment, file->lpszPathName, target, leadBytes, ops->tryCopy, ops->context) !=
        FreeNameOutcome::Copied)
        return MAPI_E_ATTACHMENT_WRITE_FAILURE;
    return SUCCESS_SUCCESS;
}

} // namespace

uint32_t StageFiles(const MapiMessage* message, const char* stagingFolder, const LeadByteTable* leadBytes,
                    const StagingOps* ops, char*** stagedPaths, uint32_t* failedIndex,
                    const SuperscriptSpellings* superscripts)
{
    *stagedPaths = nullptr;
    *failedIndex = 0;
    const uint32_t count = message->nFileCount;
    if (count == 0)
        return SUCCESS_SUCCESS;
    if (message->lpFiles == nullptr)
        return MAPI_E_ATTACHMENT_NOT_FOUND;
    size_t arrayBytes = 0;
    if (!MultiplySizes(static_cast<size_t>(count), sizeof(char*), &arrayBytes))
        return MAPI_E_INSUFFICIENT_MEMORY;

    char** paths = static_cast<char**>(AllocBytes(arrayBytes));
    if (paths == nullptr)
        return MAPI_E_INSUFFICIENT_MEMORY;
    for (uint32_t i = 0; i < count; ++i)
        paths[i] = nullptr;

    uint32_t result = SUCCESS_SUCCESS;
    uint32_t staged = 0; // attachments whose copy exists
    for (; staged < count; ++staged) {
        char* buffer = static_cast<char*>(AllocBytes(kPathCapacity));
        if (buffer == nullptr) {
            result = MAPI_E_INSUFFICIENT_MEMORY;
            break;
        }
        paths[staged] = buffer;
        result = StageOne(message, staged, stagingFolder, leadBytes, superscripts, ops, buffer);
        if (result != SUCCESS_SUCCESS)
            break;
    }

    if (result != SUCCESS_SUCCESS) {
        // Only copies that were made: the failed attachment's last name may be another send's file.
        for (uint32_t i = 0; i < staged; ++i)
            ops->removeCopy(ops->context, paths[i]);
        FreeStagedPaths(paths, count);
        *failedIndex = staged;
        return result;
    }
    *stagedPaths = paths;
    return SUCCESS_SUCCESS;
}

void FreeStagedPaths(char** paths, uint32_t count)
{
    if (paths == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        FreeBytes(paths[i]);
    FreeBytes(paths);
}
